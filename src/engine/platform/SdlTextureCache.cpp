/*
 * Keeps SDL textures for each source picture at several resolutions, each level half the size of
 * the one before, in colour and in grey. Get picks a level and on a miss calls Upload, which
 * rasterises an SVG file or takes the picture's own pixels and passes them to Make. Prewarm fills
 * the full-size colour level ahead of time, rasterising on worker threads and uploading on the
 * calling thread. Entries are keyed by the picture's address, so a picture must stay where it is
 * while its entry is in use.
 */
#include "engine/platform/SdlTextureCache.h"

#include "engine/core/Log.h"
#include "engine/platform/SvgRasterizer.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>

namespace engine {
namespace {

// The weights add up to 256, so the shift by 8 divides them out and 128 rounds: white stays 255
// and pure red becomes (255 * 77 + 128) >> 8 = 77. Alpha is left alone.
void MakeGrey(std::vector<uint8_t>& rgba) {
    for (size_t i = 0; i + 3 < rgba.size(); i += 4) {
        const int l = (rgba[i] * 77 + rgba[i + 1] * 150 + rgba[i + 2] * 29 + 128) >> 8;
        rgba[i] = rgba[i + 1] = rgba[i + 2] = static_cast<uint8_t>(l);
    }
}

SDL_Texture* MakeTexture(SDL_Renderer* renderer, int w, int h, const uint8_t* rgba) {
    // ARGB8888 is what window surfaces use, so the software renderer takes its fast blitters.
    SDL_Texture* tex = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
    if (!tex) return nullptr;
    std::vector<uint32_t> argb(static_cast<size_t>(w) * static_cast<size_t>(h));
    for (size_t i = 0; i < argb.size(); ++i) {
        const uint8_t* p = rgba + i * 4;
        // Packs R, G, B, A bytes into one 0xAARRGGBB word: 255, 128, 0, 255 becomes 0xFFFF8000.
        // Building the word by shifts keeps this independent of byte order.
        argb[i] = (uint32_t(p[3]) << 24) | (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | uint32_t(p[2]);
    }
    SDL_UpdateTexture(tex, nullptr, argb.data(), w * 4);
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
    return tex;
}

} // namespace

SdlTextureCache::SdlTextureCache(SDL_Renderer* renderer, RenderStats& stats) : _renderer(renderer), _stats(stats) {
    SDL_RendererInfo info{};
    if (renderer && SDL_GetRendererInfo(renderer, &info) == 0)
        _keepPixels = (info.flags & SDL_RENDERER_SOFTWARE) != 0 || SDL_strcmp(info.name, "software") == 0;
}

// A copy already in `soft` with the right size is reused without comparing pixels, which lets
// Prewarm hand in one made on a worker. Whoever changes the pixels must therefore reset it first,
// as Get does. The result only borrows the copy, which the entry owns.
GpuTexture SdlTextureCache::Make(int width, int height, const uint8_t* rgba, std::unique_ptr<SoftImage>& soft) {
    GpuTexture gpu;
    gpu.texture = MakeTexture(_renderer, width, height, rgba);
    if (!gpu.texture) return {};
    gpu.width = width;
    gpu.height = height;
    if (_keepPixels) {
        if (!soft || soft->width != width || soft->height != height)
            soft = std::make_unique<SoftImage>(SoftImage::FromRgba(width, height, rgba));
        gpu.soft = soft.get();
    }
    return gpu;
}

SdlTextureCache::~SdlTextureCache() { Clear(); }

// Textures and in-memory copies returned earlier by Get are invalid after this.
void SdlTextureCache::Clear() {
    for (auto& [tex, e] : _entries) {
        for (auto& l : e.levels)
            if (l.texture) SDL_DestroyTexture(l.texture);
        for (auto& l : e.greyLevels)
            if (l.texture) SDL_DestroyTexture(l.texture);
    }
    _entries.clear(); // the in-memory copies go with their entries
}

void SdlTextureCache::SetRasterScale(float scale) {
    scale = std::clamp(scale, 0.25f, 4.0f);
    // Tiny changes are ignored, because a new scale throws away every texture and has them all
    // made again.
    if (std::abs(scale - _rasterScale) < 1e-3f) return;
    _rasterScale = scale;
    Clear();
}

GpuTexture SdlTextureCache::Upload(const Texture& texture, int level, bool grey, Entry& entry) {
    RasterImage image;
    if (!texture.sourcePath.empty()) {
        // Each level halves the scale: with a raster scale of 2, level 2 is rasterised at 0.5.
        const float scale = _rasterScale / static_cast<float>(1 << level);
        image = SvgRasterizer::Rasterize(texture.sourcePath, texture.width, texture.height, scale);
        ++_stats.svgRasterizations;
    } else if (texture.width > 0 && texture.height > 0 &&
               texture.rgba.size() == static_cast<size_t>(texture.width) * static_cast<size_t>(texture.height) * 4) {
        image.width = texture.width;
        image.height = texture.height;
        image.rgba = texture.rgba;
    }
    if (image.Empty()) {
        // Logged only the first time, as `failed` then makes Get return early.
        if (!entry.failed) Log().error("SdlTextureCache: no pixels for texture \"{}\"", texture.name);
        entry.failed = true;
        return {};
    }
    // Must come before Make, so that the texture and its in-memory copy are both grey.
    if (grey) MakeGrey(image.rgba);
    GpuTexture gpu = Make(image.width, image.height, image.rgba.data(), grey ? entry.greySoft[level] : entry.soft[level]);
    if (!gpu.texture) {
        if (!entry.failed) Log().error("SdlTextureCache: cannot upload \"{}\": {}", texture.name, SDL_GetError());
        entry.failed = true;
        return {};
    }
    ++_stats.textureUploads;
    // Taken from the width really produced rather than the scale asked for, so rounding in the
    // rasteriser is accounted for.
    gpu.scale = texture.width > 0 ? static_cast<float>(image.width) / static_cast<float>(texture.width) : 1.0f;
    return gpu;
}

GpuTexture SdlTextureCache::Get(const Texture& texture, float pixelsPerNative, bool grey) {
    Entry& e = _entries[&texture];
    const bool runtime = texture.sourcePath.empty();
    // A picture without a file can change its pixels, which its version number signals. Textures
    // and copies are all dropped, since Make would otherwise reuse an old copy of the same size,
    // and a failed picture gets another try.
    if (runtime && e.version != texture.version) {
        for (auto* list : {&e.levels, &e.greyLevels})
            for (auto& l : *list) {
                if (l.texture) SDL_DestroyTexture(l.texture);
                l = {};
            }
        for (auto* list : {&e.soft, &e.greySoft})
            for (auto& s : *list) s.reset();
        e.version = texture.version;
        e.failed = false;
    }
    // One failure blocks all levels, colour and grey, until Clear or a new version.
    if (e.failed) return {};
    int level = 0;
    // With a raster scale of 2 and 0.6 pixels wanted per native pixel, level 1 (scale 1) still
    // covers it but level 2 (0.5) does not, so 1 is chosen. Levels that would shrink a side below
    // 4 native pixels are not used. Pictures without a file stay at level 0, as Upload does not
    // scale them.
    if (!runtime && pixelsPerNative > 0.0f) {
        // Smallest level whose resolution still covers what is drawn.
        while (level + 1 < LevelCount && _rasterScale / static_cast<float>(2 << level) >= pixelsPerNative &&
               texture.width >> (level + 1) >= 4 && texture.height >> (level + 1) >= 4)
            ++level;
    }
    auto& slot = grey ? e.greyLevels[level] : e.levels[level];
    if (!slot.texture) slot = Upload(texture, level, grey, e);
    return slot;
}

int SdlTextureCache::Prewarm(const std::vector<const Texture*>& textures) {
    std::vector<const Texture*> todo;
    for (const Texture* t : textures)
        if (t && !t->sourcePath.empty() && !_entries[t].levels[0].texture) todo.push_back(t);
    std::vector<RasterImage> images(todo.size());
    // The in-memory copies are made on the workers too; only SDL's part stays on this thread.
    std::vector<std::unique_ptr<SoftImage>> softs(todo.size());
    std::atomic<size_t> next{0};
    // hardware_concurrency may return 0 when the count is unknown, hence the lower bound of 1.
    const unsigned workers = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
    std::vector<std::thread> threads;
    for (unsigned w = 0; w < workers; ++w)
        threads.emplace_back([&] {
            // The atomic counter gives each index to one worker, which writes only that slot of
            // vectors already at full size, so no lock is needed. `_entries` is not touched here,
            // and Rasterize must allow concurrent calls.
            for (size_t i = next++; i < todo.size(); i = next++) {
                images[i] = SvgRasterizer::Rasterize(todo[i]->sourcePath, todo[i]->width, todo[i]->height, _rasterScale);
                if (_keepPixels && !images[i].Empty())
                    softs[i] = std::make_unique<SoftImage>(
                        SoftImage::FromRgba(images[i].width, images[i].height, images[i].rgba.data()));
            }
        });
    for (auto& t : threads) t.join();
    int uploaded = 0;
    for (size_t i = 0; i < todo.size(); ++i) {
        ++_stats.svgRasterizations;
        Entry& e = _entries[todo[i]];
        if (images[i].Empty()) {
            // Later Get calls return an empty result for this picture without trying the file
            // again.
            e.failed = true;
            continue;
        }
        // Moved in before Make, which then finds a copy of matching size and skips the conversion
        // on this thread.
        e.soft[0] = std::move(softs[i]);
        GpuTexture gpu = Make(images[i].width, images[i].height, images[i].rgba.data(), e.soft[0]);
        // Not marked as failed, so a later Get tries the upload again.
        if (!gpu.texture) continue;
        ++_stats.textureUploads;
        gpu.scale = static_cast<float>(images[i].width) / static_cast<float>(todo[i]->width);
        e.levels[0] = gpu;
        ++uploaded;
    }
    // Counts only the textures made by this call, not those that were already there.
    return uploaded;
}

} // namespace engine
