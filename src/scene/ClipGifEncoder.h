#pragma once
// Animated GIF for clips. Every frame gets its own 255-colour table by median cut over the
// colours it changes, Floyd-Steinberg dithering, and only what changed is written: a pixel whose
// source colour stayed within a few levels of the colour it had when last written stays as it
// is shown (the transparent index over the previous frame), so still parts neither shimmer nor
// cost space, and each frame is cropped to the box of what changed. Written with giflib.
#include "scene/ClipEncoder.h"

#include <array>
#include <vector>

struct GifFileType;

namespace Arvella {

class ClipGifEncoder final : public ClipEncoder {
public:
    // Largest difference of a channel (0..255) for which a pixel is left as shown.
    static constexpr int KeepTolerance = 4;
    static constexpr int Colours = 255;      // per frame; index 255 is transparent
    static constexpr int Transparent = 255;

    ClipGifEncoder(int width, int height, int fps);
    ~ClipGifEncoder() override;
    ClipGifEncoder(const ClipGifEncoder&) = delete;
    ClipGifEncoder& operator=(const ClipGifEncoder&) = delete;

    bool AddFrame(const uint8_t* rgba, std::string& error) override;
    bool Finish(std::string& bytes, std::string& error) override;

    using Rgb = std::array<uint8_t, 3>;
    // Up to `count` colours standing for the pixels (RGB triples) by median cut, weighted by
    // how often each colour occurs. Exposed for the tests.
    static std::vector<Rgb> MedianCut(const std::vector<Rgb>& pixels, int count);

private:
    bool Start(std::string& error);
    bool Fail(std::string& error, const char* what);
    int Nearest(int r, int g, int b);

    int _width, _height, _fps;
    int _frames = 0;
    GifFileType* _gif = nullptr;
    std::string _bytes;
    bool _failed = false;
    std::vector<uint8_t> _basis;    // per pixel: the source colour when it was last written (RGB)
    std::vector<uint8_t> _changed;  // per pixel of this frame: 1 when it is written
    std::vector<Rgb> _palette;
    std::vector<int16_t> _nearestCache; // 6 bits a channel -> palette index, -1 unknown
};

} // namespace Arvella
