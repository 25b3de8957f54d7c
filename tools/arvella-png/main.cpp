// arvella-png IN.svg SIZE OUT.png: renders an SVG picture into a SIZE x SIZE PNG with the
// game's own rasteriser (the build makes the application icons with it).
#include "engine/core/Log.h"
#include "engine/platform/SvgRasterizer.h"

#include <SDL.h>
#include <SDL_image.h>

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <string>

// Checks the arguments, rasterises the SVG into an RGBA image, wraps those pixels in an SDL
// surface and saves it as PNG. Exit code 2 means bad arguments, 1 a failed render or write.
int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: arvella-png IN.svg SIZE OUT.png\n");
        return 2;
    }
    const std::string in = argv[1], sizeText = argv[2];
    const std::filesystem::path out = argv[3];
    int size = 0;
    const auto [end, ec] = std::from_chars(sizeText.data(), sizeText.data() + sizeText.size(), size);
    // from_chars stops at the first character it can't use, so the end test refuses trailing text:
    // "64px" parses as 64 but leaves end at the p.
    if (ec != std::errc() || end != sizeText.data() + sizeText.size() || size < 1 || size > 4096) {
        std::fprintf(stderr, "arvella-png: SIZE wants a number from 1 to 4096, not \"%s\"\n", sizeText.c_str());
        return 2;
    }
    const engine::RasterImage image = engine::SvgRasterizer::Rasterize(in, size, size, 1.0f);
    if (image.Empty()) return 1; // the rasteriser has said why
    // The surface borrows the pixels instead of copying them, so image must outlive it; the pitch
    // is 4 bytes a pixel, 1024 for a width of 256.
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(image.rgba.data()), image.width, image.height, 32,
                                           image.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        engine::Log().error("arvella-png: cannot make a {} x {} surface: {}", size, size, SDL_GetError());
        return 1;
    }
    std::error_code dirError;
    if (out.has_parent_path()) std::filesystem::create_directories(out.parent_path(), dirError);
    const bool ok = IMG_SavePNG(surface, out.string().c_str()) == 0;
    if (!ok) engine::Log().error("arvella-png: cannot write {}: {}", out.string(), IMG_GetError());
    SDL_FreeSurface(surface);
    return ok ? 0 : 1;
}
