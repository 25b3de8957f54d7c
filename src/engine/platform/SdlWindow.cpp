#include "engine/platform/SdlWindow.h"

#include "engine/core/FileCache.h"
#include "engine/core/Log.h"
#include "engine/device/Device.h"

#include <SDL.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

namespace engine {

SdlWindow::~SdlWindow() { Close(); }

namespace {

// SDL falls back to drivers that show nothing when no display answers.
bool DrawsToNoScreen(const char* driver) {
    return driver && (SDL_strcasecmp(driver, "offscreen") == 0 || SDL_strcasecmp(driver, "dummy") == 0 ||
                      SDL_strcasecmp(driver, "evdev") == 0);
}

bool AskedFor(const char* driver) {
    const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    return asked && driver && SDL_strcasestr(asked, driver) != nullptr;
}

// An OpenGL renderer drawn by the CPU (Mesa's llvmpipe or softpipe, no GPU driver) costs many
// times what SDL's own software renderer does for the same frames: the game draws its frames
// itself on the software path and only copies them out.
bool GlDrawnByTheCpu(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name || SDL_strncmp(info.name, "opengl", 6) != 0)
        return false;
    using GetString = const unsigned char* (*)(unsigned int);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    constexpr unsigned int GlRenderer = 0x1F01;
    const char* name = getString ? reinterpret_cast<const char*>(getString(GlRenderer)) : nullptr;
    return name && (SDL_strcasestr(name, "llvmpipe") || SDL_strcasestr(name, "softpipe") ||
                    SDL_strcasestr(name, "software rasterizer"));
}

// What was found about the accelerated renderer, kept in the file cache under GlAnswerKey.
enum class GlAnswer : uint8_t { Gpu = 0, Cpu = 1, None = 2 };
constexpr std::string_view kGlAnswerKind = "renderer";

void HashFile(const std::filesystem::path& file, uint64_t& key) {
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0) {
        key = FileCache::Hash(std::string_view("-"), key);
        return;
    }
    const int64_t facts[] = {static_cast<int64_t>(st.st_ino), static_cast<int64_t>(st.st_size),
                             static_cast<int64_t>(st.st_mtim.tv_sec), static_cast<int64_t>(st.st_mtim.tv_nsec)};
    key = FileCache::Hash(facts, sizeof facts, key);
}

std::string FirstLine(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    return line;
}

} // namespace

uint64_t SdlWindow::GlAnswerKey(const char* videoDriver) {
    uint64_t key = FileCache::Hash(std::string_view(videoDriver ? videoDriver : ""));
    SDL_version v{};
    SDL_GetVersion(&v);
    const uint8_t version[] = {v.major, v.minor, v.patch};
    key = FileCache::Hash(version, sizeof version, key);
    // The display, and what steers which OpenGL library and driver are loaded.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "LIBGL_ALWAYS_SOFTWARE", "LIBGL_ALWAYS_INDIRECT",
                             "LIBGL_DRIVERS_PATH", "GALLIUM_DRIVER", "MESA_LOADER_DRIVER_OVERRIDE", "DRI_PRIME",
                             "__GLX_VENDOR_LIBRARY_NAME", "__EGL_VENDOR_LIBRARY_FILENAMES", "__EGL_VENDOR_LIBRARY_DIRS",
                             "__NV_PRIME_RENDER_OFFLOAD", "LD_LIBRARY_PATH", "LD_PRELOAD", "SDL_VIDEO_GL_DRIVER",
                             "SDL_VIDEO_EGL_DRIVER", "SDL_VIDEO_X11_FORCE_EGL", "SDL_OPENGL_ES_DRIVER",
                             "SDL_RENDER_OPENGL_SHADERS"}) {
        const char* value = std::getenv(name);
        key = FileCache::Hash(std::string_view(name), key);
        key = FileCache::Hash(value ? std::string_view(value) : std::string_view("\x01unset"), key);
    }
    // The graphics devices and the drivers bound to them.
    std::vector<std::string> devices;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/sys/class/drm", ec)) {
        const std::string name = entry.path().filename().string();
        if (name.find('-') != std::string::npos) continue; // a connector, not a device
        const auto device = entry.path() / "device";
        std::error_code linkError;
        const auto driver = std::filesystem::read_symlink(device / "driver", linkError).filename().string();
        devices.push_back(name + " " + FirstLine(device / "vendor") + ":" + FirstLine(device / "device") + " " + driver);
    }
    std::sort(devices.begin(), devices.end());
    for (const auto& d : devices) key = FileCache::Hash(d, key);
    // Installing or updating any shared library (a GPU driver, Mesa) rewrites the loader's cache.
    HashFile("/etc/ld.so.cache", key);
    return key;
}

bool SdlWindow::Open(const WindowOptions& options) {
    Close();
    _error.clear();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        _error = SDL_GetError();
        if (_error.empty()) _error = "no video driver";
        Log().error("SdlWindow: cannot start SDL video: {}", _error);
        return false;
    }
    _ownsVideo = true;
    const char* driver = SDL_GetCurrentVideoDriver();
    if (DrawsToNoScreen(driver) && !AskedFor(driver)) {
        // The caller reports it: one line is enough.
        _error = std::string("no display found (SDL could only offer its \"") + driver + "\" video driver)";
        Close();
        return false;
    }
    SDL_SetHint(SDL_HINT_VIDEO_HIGHDPI_DISABLED, "0");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    // A finger on a touch screen should not also click with the mouse: fingers are read directly.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");

    // Where it opens, by the displays connected now.
    std::vector<WindowRect> displays;
    for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
        SDL_Rect r{};
        if (SDL_GetDisplayBounds(i, &r) == 0) displays.push_back({r.x, r.y, r.w, r.h});
    }
    SDL_Rect u{0, 0, Device::DefaultScreenWidth, Device::DefaultScreenHeight};
    if (SDL_GetDisplayUsableBounds(0, &u) != 0 || u.w < 1 || u.h < 1) SDL_GetDisplayBounds(0, &u);
    const WindowRect usable{u.x, u.y, std::max(u.w, 1), std::max(u.h, 1)};
    bool fullscreen = options.fullscreen;
    WindowRect at;
    if (!options.fitToDisplay) {
        at = WindowPlacement::Centred(options.width > 0 ? options.width : Device::DefaultScreenWidth,
                                      options.height > 0 ? options.height : Device::DefaultScreenHeight, usable);
    } else if (options.kept) {
        const WindowPlacement p = WindowPlacement::Restore(*options.kept, displays, usable);
        at = p.rect;
        fullscreen = fullscreen || p.fullscreen;
    } else {
        at = WindowPlacement::FirstWindow(usable);
    }
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    if (fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    const int w = at.w, h = at.h;
    _window = SDL_CreateWindow(options.title.c_str(), at.x, at.y, w, h, flags);
    _windowed = at;
    if (!_window) {
        _error = SDL_GetError();
        Log().error("SdlWindow: cannot open a {} x {} window: {}", w, h, _error);
        Close();
        return false;
    }
    _fullscreen = fullscreen;

    const char* forced = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    const bool wantSoftware = forced && SDL_strcasecmp(forced, "software") == 0;
    Uint32 rflags = options.vsync ? SDL_RENDERER_PRESENTVSYNC : 0;
    // Finding out whether this machine's OpenGL is drawn by the CPU costs an OpenGL context
    // (~100 ms): the answer found at an earlier launch is used while nothing it depends on has
    // changed. A renderer the player asks for is never second-guessed.
    const FileCache* cache = forced ? nullptr : FileCache::Current();
    const uint64_t answerKey = cache ? GlAnswerKey(driver) : 0;
    std::optional<GlAnswer> known;
    if (cache)
        if (const auto bytes = cache->Load(kGlAnswerKind, answerKey); bytes && bytes->size() == 1 && (*bytes)[0] <= 2)
            known = static_cast<GlAnswer>((*bytes)[0]);
    const bool skipAccelerated = known && *known != GlAnswer::Gpu;
    if (!wantSoftware && !skipAccelerated) _renderer = SDL_CreateRenderer(_window, -1, rflags | SDL_RENDERER_ACCELERATED);
    const bool cpuGl = skipAccelerated ? *known == GlAnswer::Cpu : _renderer && !forced && GlDrawnByTheCpu(_renderer);
    if (cache && !skipAccelerated && !wantSoftware) {
        const GlAnswer found = cpuGl ? GlAnswer::Cpu : (_renderer ? GlAnswer::Gpu : GlAnswer::None);
        const uint8_t byte = static_cast<uint8_t>(found);
        if (known != found) cache->Store(kGlAnswerKind, answerKey, std::span<const uint8_t>(&byte, 1));
    }
    if (cpuGl) {
        Log().info("SdlWindow: OpenGL is drawn by the CPU here{}, using the software renderer",
                   skipAccelerated ? " (as found at an earlier launch)" : "");
        if (_renderer) SDL_DestroyRenderer(_renderer);
        _renderer = nullptr;
        // The window's own surface would go through the same OpenGL otherwise.
        SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
    }
    _glFromMemory = skipAccelerated;
    if (!_renderer) {
        if (skipAccelerated && !cpuGl) Log().info("SdlWindow: no accelerated renderer here (as found at an earlier launch), using software");
        else if (!wantSoftware && !cpuGl) Log().info("SdlWindow: no accelerated renderer ({}), using software", SDL_GetError());
        _renderer = SDL_CreateRenderer(_window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!_renderer) {
        _error = std::string("no renderer: ") + SDL_GetError();
        Log().error("SdlWindow: cannot create a renderer: {}", SDL_GetError());
        Close();
        return false;
    }
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(_renderer, &info);
    _driver = info.name ? info.name : "?";
    _software = (info.flags & SDL_RENDERER_SOFTWARE) != 0 || _driver == "software";
    _vsync = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);
    SyncScreenSize();
    Log().info("SdlWindow: {} x {} pixels, renderer {}{}", _lastSize.x, _lastSize.y, _driver,
               _vsync ? " (vsync)" : "");
    return true;
}

bool SdlWindow::SetIcon(int width, int height, const std::vector<uint8_t>& rgba) {
    if (!_window || width <= 0 || height <= 0 ||
        rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4)
        return false;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(rgba.data()), width, height, 32,
                                                              width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        Log().warn("SdlWindow: no window icon: {}", SDL_GetError());
        return false;
    }
    SDL_SetWindowIcon(_window, surface); // SDL keeps its own copy
    SDL_FreeSurface(surface);
    return true;
}

void SdlWindow::Close() {
    if (_renderer) SDL_DestroyRenderer(_renderer);
    if (_window) SDL_DestroyWindow(_window);
    _renderer = nullptr;
    _window = nullptr;
    if (_ownsVideo) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    _ownsVideo = false;
}

glm::ivec2 SdlWindow::DrawableSize() const {
    int w = 0, h = 0;
    if (_renderer) SDL_GetRendererOutputSize(_renderer, &w, &h);
    else if (_window) SDL_GetWindowSizeInPixels(_window, &w, &h);
    return {w, h};
}

float SdlWindow::PixelDensity() const {
    if (!_window) return 1.0f;
    int w = 0, h = 0;
    SDL_GetWindowSize(_window, &w, &h);
    const glm::ivec2 px = DrawableSize();
    return w > 0 ? static_cast<float>(px.x) / static_cast<float>(w) : 1.0f;
}

WindowPlacement SdlWindow::Placement() const {
    WindowPlacement p;
    p.fullscreen = _fullscreen;
    p.rect = _windowed;
    if (_window && !_fullscreen) {
        SDL_GetWindowPosition(_window, &p.rect.x, &p.rect.y);
        SDL_GetWindowSize(_window, &p.rect.w, &p.rect.h);
        // X11 window managers put the frame, not the drawing area, where a new window asks to
        // be: kept as the drawing area's place, the window would open lower by its title bar at
        // every launch.
        const char* driver = SDL_GetCurrentVideoDriver();
        int top = 0, left = 0;
        if (driver && SDL_strcmp(driver, "x11") == 0 && SDL_GetWindowBordersSize(_window, &top, &left, nullptr, nullptr) == 0) {
            p.rect.x -= left;
            p.rect.y -= top;
        }
    }
    return p;
}

void SdlWindow::ToggleFullscreen() {
    if (!_window) return;
    if (!_fullscreen) _windowed = Placement().rect; // to come back to, now and next time
    _fullscreen = !_fullscreen;
    if (SDL_SetWindowFullscreen(_window, _fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        Log().warn("SdlWindow: cannot switch fullscreen: {}", SDL_GetError());
        _fullscreen = !_fullscreen;
    }
    SyncScreenSize();
}

bool SdlWindow::SyncScreenSize() {
    const glm::ivec2 size = DrawableSize();
    if (size == _lastSize || size.x < 1 || size.y < 1) return false;
    _lastSize = size;
    Device::SetScreenSize(size.x, size.y);
    return true;
}

} // namespace engine
