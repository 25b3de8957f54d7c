#pragma once
// A stretch of a replay as a short animated picture to share: re-simulated headless in the
// game's own world, drawn by the software renderer, scaled to 360 x 640 and written at 15 frames
// a second as an animated WebP or GIF (by the file's extension), with a progress line on the
// terminal.
#include <filesystem>
#include <ostream>
#include <string>

namespace Arvella {

struct Replay;

class ClipExport {
public:
    static constexpr int Width = 360, Height = 640, Fps = 15;

    // Seconds of the match from `from` to `to` (to < 0: the end). False with `error` set.
    static bool Write(const Replay& replay, const std::filesystem::path& out, double from, double to,
                      std::ostream& progress, std::string& error);
};

} // namespace Arvella
