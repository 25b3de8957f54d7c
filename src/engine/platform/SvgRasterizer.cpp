/*
 * Draws SVG documents with librsvg onto a cairo surface and returns tightly packed RGBA pixels,
 * going through the file cache when one is current. Rasterize derives a key from the file's bytes
 * and the pixel size and returns a stored picture if Unpack accepts it; otherwise it draws through
 * RasterizeFile and stores the result. RasterizeFile and RasterizeData differ in how they obtain
 * the librsvg handle, then both give it to RenderHandle for drawing and pixel conversion. Failures
 * are logged where they occur and come back as an empty image.
 */
#include "engine/platform/SvgRasterizer.h"

#include "engine/core/FileCache.h"
#include "engine/core/Log.h"

#include <cairo.h>
#include <librsvg/rsvg.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>

namespace engine {
namespace {

RasterImage RenderHandle(RsvgHandle* handle, const std::string& name, int nativeWidth, int nativeHeight,
                         float scale) {
    // Stays 0 x 0 with no pixels until drawing has succeeded, so the early returns below hand back
    // an image for which Empty() is true.
    RasterImage image;
    const int w = std::max(1, static_cast<int>(std::lround(nativeWidth * scale)));
    const int h = std::max(1, static_cast<int>(std::lround(nativeHeight * scale)));
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        Log().error("SvgRasterizer: cannot make a {} x {} surface for {}", w, h, name);
        cairo_surface_destroy(surface);
        return image;
    }
    cairo_t* cr = cairo_create(surface);
    // librsvg fits the document into this rectangle, so the scale takes effect through w and h
    // alone and the cairo context needs no transform.
    const RsvgRectangle viewport{0.0, 0.0, static_cast<double>(w), static_cast<double>(h)};
    GError* error = nullptr;
    const bool ok = rsvg_handle_render_document(handle, cr, &viewport, &error) != 0;
    cairo_destroy(cr);
    if (!ok) {
        Log().error("SvgRasterizer: cannot draw {}: {}", name, error ? error->message : "unknown error");
        if (error) g_error_free(error);
        cairo_surface_destroy(surface);
        return image;
    }
    // Cairo must finish pending drawing before its pixel memory is read directly.
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    // Rows are stepped by cairo's own stride, in bytes, while the output is packed at w * 4 bytes
    // a row.
    const int stride = cairo_image_surface_get_stride(surface);
    image.width = w;
    image.height = h;
    image.rgba.resize(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    uint8_t* out = image.rgba.data();
    // Cairo keeps premultiplied ARGB in native-endian 32-bit words.
    for (int y = 0; y < h; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<ptrdiff_t>(y) * stride);
        for (int x = 0; x < w; ++x, out += 4) {
            const uint32_t p = row[x];
            const uint32_t a = p >> 24;
            uint32_t r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
            // Undoes the premultiplication, rounding to nearest: alpha 128 with stored red 64
            // gives (64 * 255 + 64) / 128 = 128. Alpha 0 would divide by zero and alpha 255 leaves
            // the colour as it is, so both skip this. The cap at 255 keeps a channel larger than
            // its alpha from wrapping in the byte cast.
            if (a != 0 && a != 255) {
                r = std::min<uint32_t>(255, (r * 255 + a / 2) / a);
                g = std::min<uint32_t>(255, (g * 255 + a / 2) / a);
                b = std::min<uint32_t>(255, (b * 255 + a / 2) / a);
            }
            out[0] = static_cast<uint8_t>(r);
            out[1] = static_cast<uint8_t>(g);
            out[2] = static_cast<uint8_t>(b);
            out[3] = static_cast<uint8_t>(a);
        }
    }
    cairo_surface_destroy(surface);
    return image;
}

} // namespace

namespace {

// What a rasterised picture is kept under: the SVG's bytes, the size it is drawn at and the
// rasteriser's version.
uint64_t PictureKey(const std::string& svg, int w, int h) {
    const int version[4] = {LIBRSVG_MAJOR_VERSION, LIBRSVG_MINOR_VERSION, LIBRSVG_MICRO_VERSION, 1};
    const int size[2] = {w, h};
    uint64_t key = FileCache::Hash(svg);
    // Each hash continues from the previous key, so a change in the text, the size or the librsvg
    // version built against leads to a different entry.
    key = FileCache::Hash(size, sizeof size, key);
    return FileCache::Hash(version, sizeof version, key);
}

std::optional<RasterImage> Unpack(const std::vector<uint8_t>& bytes, int w, int h) {
    uint32_t dims[2];
    if (bytes.size() < sizeof dims) return std::nullopt;
    std::memcpy(dims, bytes.data(), sizeof dims);
    // The entry is two 32-bit dimensions followed by the pixels, so a 2 x 3 picture must be
    // exactly 8 + 24 = 32 bytes. Checking this first keeps a truncated or mismatched entry from
    // becoming an image whose buffer disagrees with its size.
    if (dims[0] != static_cast<uint32_t>(w) || dims[1] != static_cast<uint32_t>(h) ||
        bytes.size() != sizeof dims + static_cast<size_t>(w) * static_cast<size_t>(h) * 4)
        return std::nullopt;
    RasterImage image;
    image.width = w;
    image.height = h;
    image.rgba.assign(bytes.begin() + sizeof dims, bytes.end());
    return image;
}

} // namespace

RasterImage SvgRasterizer::Rasterize(const std::string& path, int nativeWidth, int nativeHeight, float scale) {
    const FileCache* cache = FileCache::Current();
    if (!cache) return RasterizeFile(path, nativeWidth, nativeHeight, scale);
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    if (!in) return RasterizeFile(path, nativeWidth, nativeHeight, scale); // it logs why
    const std::string svg = text.str();
    // Must round and clamp exactly as RenderHandle does: 5 at scale 0.5 is 2.5, which becomes 3.
    // If the two differed, the stored dimensions would not match w and h, and Unpack would reject
    // the entry on each load.
    const int w = std::max(1, static_cast<int>(std::lround(nativeWidth * scale)));
    const int h = std::max(1, static_cast<int>(std::lround(nativeHeight * scale)));
    const uint64_t key = PictureKey(svg, w, h);
    if (auto bytes = cache->Load("picture", key)) {
        if (auto image = Unpack(*bytes, w, h)) return std::move(*image);
        Log().warn("SvgRasterizer: the kept picture of {} does not fit it; it is made again", path);
    }
    RasterImage image = RasterizeFile(path, nativeWidth, nativeHeight, scale);
    // A failed drawing is not stored, so the next call tries again.
    if (image.Empty()) return image;
    std::vector<uint8_t> bytes(sizeof(uint32_t) * 2 + image.rgba.size());
    const uint32_t dims[2] = {static_cast<uint32_t>(image.width), static_cast<uint32_t>(image.height)};
    std::memcpy(bytes.data(), dims, sizeof dims);
    std::memcpy(bytes.data() + sizeof dims, image.rgba.data(), image.rgba.size());
    cache->Store("picture", key, bytes);
    return image;
}

RasterImage SvgRasterizer::RasterizeFile(const std::string& path, int nativeWidth, int nativeHeight, float scale) {
    GError* error = nullptr;
    RsvgHandle* handle = rsvg_handle_new_from_file(path.c_str(), &error);
    if (!handle) {
        Log().error("SvgRasterizer: cannot read {}: {}", path, error ? error->message : "unknown error");
        if (error) g_error_free(error);
        return {};
    }
    RasterImage image = RenderHandle(handle, path, nativeWidth, nativeHeight, scale);
    // The pixels are already copied into the image's own vector, so the handle can go.
    g_object_unref(handle);
    return image;
}

RasterImage SvgRasterizer::RasterizeData(const std::string& svgText, const std::string& name, int nativeWidth,
                                         int nativeHeight, float scale) {
    GError* error = nullptr;
    // A handle made from memory has no base file, so relative references inside the SVG have
    // nothing to resolve against, unlike in RasterizeFile.
    RsvgHandle* handle = rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(svgText.data()),
                                                   static_cast<gsize>(svgText.size()), &error);
    if (!handle) {
        Log().error("SvgRasterizer: cannot read {}: {}", name, error ? error->message : "unknown error");
        if (error) g_error_free(error);
        return {};
    }
    RasterImage image = RenderHandle(handle, name, nativeWidth, nativeHeight, scale);
    g_object_unref(handle);
    return image;
}

} // namespace engine
