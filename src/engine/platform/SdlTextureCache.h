#pragma once
// GPU copies of the engine's Textures. SVG pictures are rasterised at the display scale,
// with smaller levels (half, quarter, ...) made on demand so that pictures drawn much
// smaller than their native size stay smooth; grey variants are made on demand too.
// Run-time pictures (Texture::rgba) are re-uploaded when their version changes.
// With SDL's software renderer every level also keeps its pixels in memory (premultiplied),
// for the software compositor to draw from.
#include "engine/platform/SoftImage.h"
#include "engine/render/RenderStats.h"
#include "engine/render/Texture.h"

#include <array>
#include <memory>
#include <unordered_map>
#include <vector>

struct SDL_Renderer;
struct SDL_Texture;

namespace engine {

struct GpuTexture {
    SDL_Texture* texture = nullptr;
    int width = 0;      // in texture pixels
    int height = 0;
    float scale = 1.0f; // texture pixels per native picture pixel
    const SoftImage* soft = nullptr; // the same pixels in memory (software renderer only)
};

class SdlTextureCache {
public:
    static constexpr int LevelCount = 5;

    SdlTextureCache(SDL_Renderer* renderer, RenderStats& stats);
    ~SdlTextureCache();
    SdlTextureCache(const SdlTextureCache&) = delete;
    SdlTextureCache& operator=(const SdlTextureCache&) = delete;

    // Native picture pixels -> texture pixels of the largest level; changing it drops everything.
    void SetRasterScale(float scale);
    float RasterScale() const { return _rasterScale; }

    // The texture to draw `texture` with when one native pixel covers `pixelsPerNative` screen
    // pixels (picks the smallest level that is still at least that detailed).
    // An empty GpuTexture when the picture cannot be made (logged once).
    GpuTexture Get(const Texture& texture, float pixelsPerNative, bool grey);

    // Rasterises the full-size level of all `textures` on worker threads and uploads them,
    // so the first frames do not stall. Returns the number uploaded.
    int Prewarm(const std::vector<const Texture*>& textures);

    void Clear();
    size_t Size() const { return _entries.size(); }
    // True when levels keep their pixels in memory (GpuTexture::soft).
    bool KeepsPixels() const { return _keepPixels; }

private:
    struct Entry {
        std::array<GpuTexture, LevelCount> levels{};
        std::array<GpuTexture, LevelCount> greyLevels{};
        std::array<std::unique_ptr<SoftImage>, LevelCount> soft{};
        std::array<std::unique_ptr<SoftImage>, LevelCount> greySoft{};
        int version = -1;
        bool failed = false;
    };
    GpuTexture Upload(const Texture& texture, int level, bool grey, Entry& entry);
    // Makes the SDL texture (and the in-memory copy, unless one of that size is already in
    // `soft`) of one level; empty on failure.
    GpuTexture Make(int width, int height, const uint8_t* rgba, std::unique_ptr<SoftImage>& soft);

    SDL_Renderer* _renderer;
    RenderStats& _stats;
    bool _keepPixels = false;
    float _rasterScale = 1.0f;
    std::unordered_map<const Texture*, Entry> _entries;
};

} // namespace engine
