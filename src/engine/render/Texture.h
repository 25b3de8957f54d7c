#pragma once
// A picture the renderer can draw. Headless code only needs its size; the platform
// renderer turns the source (an SVG file, or pixels made at run time) into GPU pixels.
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

struct Texture {
    std::string name;       // e.g. "snake/segment"
    std::string sourcePath; // SVG file, empty for run-time pixels
    int width = 0;          // native size in pixels (at display scale 1)
    int height = 0;
    std::vector<uint8_t> rgba; // run-time pixels (width * height * 4), when there is no source file
    int version = 0;           // bumped when rgba changes, so backends re-upload
};

} // namespace engine
