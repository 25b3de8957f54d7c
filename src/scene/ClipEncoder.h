#pragma once
// Writes the frames of a short clip into an animated picture file in memory: animated WebP
// (*.webp) or animated GIF (*.gif). Frames are RGBA rows top to bottom, all of one size, shown
// at a fixed rate; the clip loops.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace Arvella {

class ClipEncoder {
public:
    virtual ~ClipEncoder() = default;

    // The encoder for the file's extension (.webp or .gif, any case); nullptr with `error` set
    // for another name.
    static std::unique_ptr<ClipEncoder> ForFile(const std::filesystem::path& file, int width, int height, int fps,
                                                std::string& error);
    // The names ForFile accepts, for messages.
    static constexpr const char* Formats = "*.webp or *.gif";

    // Adds the next frame (width x height x 4 bytes); false with `error` set.
    virtual bool AddFrame(const uint8_t* rgba, std::string& error) = 0;
    // The whole file after the last frame; false with `error` set. No frame may follow.
    virtual bool Finish(std::string& bytes, std::string& error) = 0;
};

} // namespace Arvella
