#pragma once
// Counters a renderer keeps, so tests and benchmarks can see what a frame cost.
#include <cstdint>

namespace engine {

struct RenderStats {
    // per frame (cleared by BeginFrame)
    int spritesDrawn = 0;
    int imagesDrawn = 0;
    int textsDrawn = 0;
    int drawCalls = 0;
    // running totals
    int64_t frames = 0;
    int64_t textRasterizations = 0; // labels turned into new pixels (cache misses)
    int64_t textCacheHits = 0;
    int64_t textureUploads = 0;     // pictures sent to the GPU (SVG, run-time or grey variants)
    int64_t svgRasterizations = 0;  // SVG files rasterised (not read back from the disk cache)

    void BeginFrame() {
        spritesDrawn = imagesDrawn = textsDrawn = drawCalls = 0;
        ++frames;
    }
};

} // namespace engine
