#pragma once
// Where the program's window opens: the first time a landscape 16:9 window fitted to the
// display's usable area and centred on it; after that where it was left (size, position and
// fullscreen, kept in a small file in the data folder), unless that position lies off every
// connected display. The rules are plain functions of rectangles, so they are tested
// without a display.
#include <filesystem>
#include <optional>
#include <vector>

namespace engine {

struct WindowRect {
    int x = 0, y = 0, w = 0, h = 0;
    bool operator==(const WindowRect&) const = default;
};

struct WindowPlacement {
    WindowRect rect;         // the windowed size and position, in points
    bool fullscreen = false;
    bool operator==(const WindowPlacement&) const = default;

    static constexpr int PreferredWidth = 1280;
    static constexpr int PreferredHeight = 720;
    static constexpr int MinimumSize = 64;
    static constexpr const char* FileName = "window.json";

    // The first window on a display whose usable area is `usable`: 1280 x 720 when that fits
    // within 90 % of the area, else the largest 16:9 window that does; centred.
    static WindowRect FirstWindow(const WindowRect& usable);
    // A window of w x h centred on `usable` (its top left on it when it is larger).
    static WindowRect Centred(int w, int h, const WindowRect& usable);
    // True when enough of the window's top edge (where its title bar is) lies on one of
    // `displays` for it to be grabbed.
    static bool OnSomeDisplay(const WindowRect& window, const std::vector<WindowRect>& displays);
    // What to open from a kept placement: its size (no larger than the usable area of the
    // primary display) and fullscreen state; its position only when it is on some display,
    // else centred on `usable`.
    static WindowPlacement Restore(const WindowPlacement& kept, const std::vector<WindowRect>& displays,
                                   const WindowRect& usable);

    // Reads a kept placement; none (with one log line) when the file is missing, damaged or
    // holds something else.
    static std::optional<WindowPlacement> Load(const std::filesystem::path& file);
    // Writes it (through a temporary file, so a crash never leaves half of one); false with a
    // log line.
    bool Save(const std::filesystem::path& file) const;
};

} // namespace engine
