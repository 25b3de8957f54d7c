/*
 * Picks the clip writer by the file name's extension alone; the file is neither opened nor created
 * here.
 */
#include "scene/ClipEncoder.h"

#include "scene/ClipGifEncoder.h"
#include "scene/ClipWebpEncoder.h"

#include <algorithm>
#include <cctype>

namespace Arvella {

std::unique_ptr<ClipEncoder> ClipEncoder::ForFile(const std::filesystem::path& file, int width, int height, int fps,
                                                  std::string& error) {
    std::string ext = file.extension().string();
    // The unsigned char parameter matters: std::tolower is undefined for negative values, which a
    // plain char can hold for non-ASCII bytes.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (ext == ".webp") return std::make_unique<ClipWebpEncoder>(width, height, fps);
    if (ext == ".gif") return std::make_unique<ClipGifEncoder>(width, height, fps);
    error = std::string("clips are animated WebP or GIF: name the file ") + Formats;
    return nullptr;
}

} // namespace Arvella
