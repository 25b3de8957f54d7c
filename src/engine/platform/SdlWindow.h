#pragma once
// The program's window and its SDL renderer: portrait by default, resizable, high-DPI aware.
// Keeps Device's screen size equal to the drawable size in pixels.
#include "engine/platform/WindowPlacement.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct SDL_Window;
struct SDL_Renderer;

namespace engine {

struct WindowOptions {
    std::string title = "Arvella";
    int width = 720; // in window points, centred on the primary display
    int height = 1280;
    bool fullscreen = false;
    bool vsync = true;
    bool hidden = false;
    // Instead of width x height: the placement kept from the last run when there is one (see
    // WindowPlacement::Restore), else the first window fitted to the primary display.
    bool fitToDisplay = false;
    std::optional<WindowPlacement> kept;
};

class SdlWindow {
public:
    SdlWindow() = default;
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    // Initialises SDL video, opens the window and a renderer (accelerated when available,
    // else software; SDL_HINT_RENDER_DRIVER=software forces software; an OpenGL renderer drawn
    // by the CPU gives way to the software renderer). With a file cache on, what was found
    // about the accelerated renderer is kept there under GlAnswerKey and used at the next
    // launches instead of opening an OpenGL renderer to find out again. False with a log line
    // and the reason in LastError(). A driver that draws to no screen (SDL's offscreen and
    // dummy ones) is refused unless SDL_VIDEODRIVER asks for it: without a display the
    // program would otherwise run unseen.
    bool Open(const WindowOptions& options);
    const std::string& LastError() const { return _error; }
    void Close();

    SDL_Window* Handle() const { return _window; }
    SDL_Renderer* Renderer() const { return _renderer; }
    bool IsOpen() const { return _renderer != nullptr; }
    bool IsSoftware() const { return _software; }
    bool HasVsync() const { return _vsync; }
    const std::string& DriverName() const { return _driver; }
    // True when the last Open took the renderer from what an earlier launch found out.
    bool RendererFromMemory() const { return _glFromMemory; }
    // What the answer to "is OpenGL drawn by the CPU here" depends on, as a key: the video
    // driver and display, the environment that steers OpenGL's loading, the graphics devices
    // and their drivers, the installed shared libraries, SDL's version.
    static uint64_t GlAnswerKey(const char* videoDriver);

    // Drawable size in pixels (what the renderer draws to).
    glm::ivec2 DrawableSize() const;
    // Pixels per window point (2 on a typical high-DPI screen).
    float PixelDensity() const;

    void ToggleFullscreen();
    // The picture the desktop shows for the window (title bar, task switcher): straight-alpha
    // RGBA rows. False with a log line when SDL refuses it.
    bool SetIcon(int width, int height, const std::vector<uint8_t>& rgba);
    bool IsFullscreen() const { return _fullscreen; }
    // The windowed size and position (the one before fullscreen, while fullscreen) and the
    // fullscreen state, to open the same way next time.
    WindowPlacement Placement() const;
    // Re-reads the drawable size into Device::SetScreenSize; true when it changed.
    bool SyncScreenSize();

private:
    SDL_Window* _window = nullptr;
    SDL_Renderer* _renderer = nullptr;
    bool _software = false;
    bool _vsync = false;
    bool _fullscreen = false;
    bool _ownsVideo = false;
    bool _glFromMemory = false;
    std::string _driver;
    std::string _error;
    glm::ivec2 _lastSize{0};
    WindowRect _windowed; // the windowed rectangle, kept while fullscreen
};

} // namespace engine
