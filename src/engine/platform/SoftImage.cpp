/*
 * Converts straight-alpha pixels to premultiplied ones. Both converters start from Blank's zeroed
 * pixels and fresh id, then AND the alphas together while filling, so `opaque` needs no second
 * pass.
 */
#include "engine/platform/SoftImage.h"

#include <atomic>
#include <cstddef>

namespace engine {

uint64_t SoftImage::NextId() {
    static std::atomic<uint64_t> next{1};
    // Ids start at 1, so the default 0 marks a picture that Blank never sized; the atomic counter
    // keeps them distinct across threads.
    return next++;
}

SoftImage SoftImage::Blank(int width, int height) {
    SoftImage img;
    if (width <= 0 || height <= 0) return img;
    img.width = width;
    img.height = height;
    img.id = NextId();
    img.pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0u);
    return img;
}

void SoftImage::MarkOpaque() {
    uint32_t all = 0xFF000000u;
    // A single alpha of 254 clears a bit in the top byte for good.
    for (const uint32_t p : pixels) all &= p;
    opaque = !pixels.empty() && (all & 0xFF000000u) == 0xFF000000u;
}

SoftImage SoftImage::FromRgba(int width, int height, const uint8_t* rgba) {
    SoftImage img = Blank(width, height);
    if (img.Empty() || !rgba) return img;
    uint32_t alphas = 0xFF;
    for (size_t i = 0; i < img.pixels.size(); ++i) {
        const uint8_t* p = rgba + i * 4;
        const uint32_t a = p[3];
        alphas &= a;
        if (a == 0) continue;
        // Rounds to nearest: c = 200, a = 128 gives 25727 / 255 = 100. At c = 255 the result is
        // exactly a, so colour never exceeds alpha.
        const auto pm = [a](uint32_t c) { return (c * a + 127) / 255; };
        img.pixels[i] = (a << 24) | (pm(p[0]) << 16) | (pm(p[1]) << 8) | pm(p[2]);
    }
    img.opaque = alphas == 0xFF;
    return img;
}

SoftImage SoftImage::FromArgb(int width, int height, const uint32_t* argb, int pitch) {
    SoftImage img = Blank(width, height);
    // Bad input yields a transparent picture of the requested size, not an empty one.
    if (img.Empty() || !argb || pitch < width) return img;
    uint32_t alphas = 0xFF;
    for (int y = 0; y < height; ++y) {
        const uint32_t* row = argb + static_cast<ptrdiff_t>(y) * pitch;
        uint32_t* out = img.pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(width);
        for (int x = 0; x < width; ++x) {
            const uint32_t p = row[x], a = p >> 24;
            alphas &= a;
            if (a == 0) continue;
            const auto pm = [a](uint32_t c) { return (c * a + 127) / 255; };
            out[x] = (a << 24) | (pm((p >> 16) & 0xFF) << 16) | (pm((p >> 8) & 0xFF) << 8) | pm(p & 0xFF);
        }
    }
    img.opaque = alphas == 0xFF;
    return img;
}

} // namespace engine
