/*
 * Turns a run of RGBA frames into one looping animated WebP held in memory. The first AddFrame
 * creates the encoder, each accepted frame is stamped from its index and the frame rate, and
 * Finish closes the timeline, copies the result out and drops the encoder. A frame count above
 * zero without an encoder therefore means the clip is finished, and AddFrame then refuses.
 */
#include "scene/ClipWebpEncoder.h"

#include <webp/encode.h>
#include <webp/mux.h>

#include <algorithm>
#include <fmt/format.h>

namespace Arvella {

void ClipWebpEncoder::Deleter::operator()(WebPAnimEncoder* e) const { WebPAnimEncoderDelete(e); }

// The rate is raised to at least 1 because every timestamp is divided by it.
ClipWebpEncoder::ClipWebpEncoder(int width, int height, int fps)
    : _width(width), _height(height), _fps(std::max(1, fps)) {}

ClipWebpEncoder::~ClipWebpEncoder() = default;

namespace {

bool Configure(WebPConfig& config) {
    if (!WebPConfigInit(&config)) return false;
    config.quality = 70.0f;
    config.method = 4;
    return true;
}

} // namespace

bool ClipWebpEncoder::AddFrame(const uint8_t* rgba, std::string& error) {
    WebPConfig config;
    if (!_encoder) {
        if (_frames > 0) {
            error = "the clip is finished";
            return false;
        }
        WebPAnimEncoderOptions options;
        if (!WebPAnimEncoderOptionsInit(&options)) {
            error = "the WebP library does not match its headers";
            return false;
        }
        // Zero makes the animation repeat without end.
        options.anim_params.loop_count = 0;
        _encoder.reset(WebPAnimEncoderNew(_width, _height, &options));
        if (!_encoder) {
            error = "cannot start the WebP encoder";
            return false;
        }
    }
    if (!Configure(config)) {
        error = "the WebP library does not match its headers";
        return false;
    }
    WebPPicture picture;
    WebPPictureInit(&picture);
    picture.width = _width;
    picture.height = _height;
    picture.use_argb = 1;
    // Rows must be packed, width * 4 bytes apart. The timestamp is in milliseconds and comes from
    // the frame index, so rounding does not pile up: at 30 fps the frames start at 0, 33, 66 and
    // 100.
    const bool ok = WebPPictureImportRGBA(&picture, rgba, _width * 4) &&
                    WebPAnimEncoderAdd(_encoder.get(), &picture, _frames * 1000 / _fps, &config);
    WebPPictureFree(&picture);
    if (!ok) {
        error = fmt::format("the WebP encoder refused frame {}: {}", _frames + 1, WebPAnimEncoderGetError(_encoder.get()));
        return false;
    }
    ++_frames;
    return true;
}

bool ClipWebpEncoder::Finish(std::string& bytes, std::string& error) {
    if (!_encoder || _frames == 0) {
        error = "a clip needs at least one frame";
        return false;
    }
    // A null frame adds no picture; its timestamp tells how long the last one is shown. Three
    // frames at 30 fps end at 100 ms.
    WebPAnimEncoderAdd(_encoder.get(), nullptr, _frames * 1000 / _fps, nullptr);
    WebPData data;
    WebPDataInit(&data);
    const bool ok = WebPAnimEncoderAssemble(_encoder.get(), &data);
    if (ok) bytes.assign(reinterpret_cast<const char*>(data.bytes), data.size);
    else error = fmt::format("cannot assemble the clip: {}", WebPAnimEncoderGetError(_encoder.get()));
    WebPDataClear(&data);
    _encoder.reset();
    return ok;
}

} // namespace Arvella
