#pragma once
// GPU copies of the engine's Textures. SVG pictures are rasterised at the display scale,
// with smaller levels (half, quarter, ...) made on demand so that pictures drawn much
// smaller than their native size stay smooth; grey variants are made on demand too.
// Run-time pictures (Texture::rgba) are re-uploaded when their version changes.
#include "engine/render/RenderStats.h"
#include "engine/render/Texture.h"

#include <array>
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

private:
    struct Entry {
        std::array<GpuTexture, LevelCount> levels{};
        std::array<GpuTexture, LevelCount> greyLevels{};
        int version = -1;
        bool failed = false;
    };
    GpuTexture Upload(const Texture& texture, int level, bool grey, Entry& entry);

    SDL_Renderer* _renderer;
    RenderStats& _stats;
    float _rasterScale = 1.0f;
    std::unordered_map<const Texture*, Entry> _entries;
};

} // namespace engine
