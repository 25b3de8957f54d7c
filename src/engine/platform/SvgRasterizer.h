#pragma once
// Turns SVG files into straight-alpha RGBA pixels with librsvg.
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

struct RasterImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba; // width * height * 4, straight (not premultiplied) alpha
    bool Empty() const { return rgba.empty(); }
};

class SvgRasterizer {
public:
    // Renders `path` into a (nativeWidth * scale) x (nativeHeight * scale) image (at least 1 x 1).
    // On failure logs one line and returns an empty image. With the shared FileCache on, the
    // pixels are kept there, keyed by the file's bytes and the size, and read back next time.
    static RasterImage Rasterize(const std::string& path, int nativeWidth, int nativeHeight, float scale);
    // The same, always drawn by librsvg.
    static RasterImage RasterizeFile(const std::string& path, int nativeWidth, int nativeHeight, float scale);
    // The same from SVG text in memory (`name` only appears in log lines).
    static RasterImage RasterizeData(const std::string& svgText, const std::string& name, int nativeWidth,
                                     int nativeHeight, float scale);
};

} // namespace engine
