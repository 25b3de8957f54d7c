/*
 * Declares an encoder that takes frames one by one through AddFrame and hands over the whole
 * animation from Finish. Once Finish has run with at least one frame, the object takes no more.
 */
#pragma once
// Animated WebP for clips (libwebpmux), lossy at quality 70.
#include "scene/ClipEncoder.h"

#include <memory>

// Declared here so that users of this header need no libwebp headers.
struct WebPAnimEncoder;

namespace Arvella {

class ClipWebpEncoder final : public ClipEncoder {
public:
    ClipWebpEncoder(int width, int height, int fps);
    ~ClipWebpEncoder() override;

    bool AddFrame(const uint8_t* rgba, std::string& error) override;
    bool Finish(std::string& bytes, std::string& error) override;

private:
    struct Deleter {
        void operator()(WebPAnimEncoder* e) const;
    };
    int _width, _height, _fps;
    int _frames = 0;
    std::unique_ptr<WebPAnimEncoder, Deleter> _encoder;
};

} // namespace Arvella
