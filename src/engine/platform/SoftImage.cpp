#include "engine/platform/SoftImage.h"

#include <atomic>

namespace engine {

uint64_t SoftImage::NextId() {
    static std::atomic<uint64_t> next{1};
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

SoftImage SoftImage::FromRgba(int width, int height, const uint8_t* rgba) {
    SoftImage img = Blank(width, height);
    if (img.Empty() || !rgba) return img;
    for (size_t i = 0; i < img.pixels.size(); ++i) {
        const uint8_t* p = rgba + i * 4;
        const uint32_t a = p[3];
        if (a == 0) continue;
        const auto pm = [a](uint32_t c) { return (c * a + 127) / 255; };
        img.pixels[i] = (a << 24) | (pm(p[0]) << 16) | (pm(p[1]) << 8) | pm(p[2]);
    }
    return img;
}

} // namespace engine
