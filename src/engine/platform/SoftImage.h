#pragma once
// A picture in memory for the software compositor: premultiplied ARGB (one uint32 per pixel,
// alpha in the top byte, rows top-down, no padding). Fully transparent pixels are 0.
// `id` is unique for every image made, so a cache keyed by it cannot mistake a new picture
// for a freed one that lived at the same address. `opaque` (every pixel's alpha is 255) lets
// the compositor copy the picture instead of blending it; whoever fills `pixels` by hand
// sets it with MarkOpaque.
#include <cstdint>
#include <vector>

namespace engine {

struct SoftImage {
    int width = 0;
    int height = 0;
    uint64_t id = 0;
    std::vector<uint32_t> pixels;
    bool opaque = false;

    bool Empty() const { return width <= 0 || height <= 0; }
    // Sets `opaque` from the pixels.
    void MarkOpaque();
    // From straight-alpha RGBA bytes (width * height * 4 of them).
    static SoftImage FromRgba(int width, int height, const uint8_t* rgba);
    // From straight-alpha 0xAARRGGBB pixels, `pitch` pixels a row.
    static SoftImage FromArgb(int width, int height, const uint32_t* argb, int pitch);
    // An empty picture of the given size with a fresh id.
    static SoftImage Blank(int width, int height);
    static uint64_t NextId();
};

} // namespace engine
