/*
 * Starts the desktop program and runs its loop. Init opens the window, tries the audio device and
 * rasterises the pictures; it must succeed before Run can drive the scene. Events are polled
 * inside Scene::Frame by the input hook, go to DeliverInput first and, if refused there, to
 * Dispatch, where quit and screenshot requests just set flags that Run reads after the frame.
 * Drawing happens in the render hook of that same frame; saving screenshots, presenting and the
 * pacer's wait follow it.
 */
#include "engine/platform/SdlApp.h"

#include "engine/platform/InputFeed.h"
#include "engine/platform/SvgRasterizer.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/device/Device.h"
#include "engine/prefs/DataDir.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/ui/EventSystem.h"

#include <SDL.h>
#include <SDL_image.h>

#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

namespace engine {

SdlApp::SdlApp() : _created(std::chrono::steady_clock::now()) {}

SdlApp::~SdlApp() {
    // The global pointer is cleared before the backend dies, so no sound call can reach a
    // destroyed object. The renderer then goes before the window, which owns the SDL renderer it
    // draws with.
    if (_audio) {
        AudioBackend::SetCurrent(nullptr);
        _audio.reset();
    }
    _renderer.reset();
    _window.Close();
    if (_imageStarted) IMG_Quit();
}

float SdlApp::RasterScaleFor(int w, int h) {
    // Pictures are drawn for a 720 x 1280 reference screen; larger screens get sharper pixels.
    const float s = std::max(static_cast<float>(w) / 720.0f, static_cast<float>(h) / 1280.0f);
    // Rounded to quarters, so small size changes keep the same scale: 800 x 1280 gives 1.11 and
    // becomes 1.0, 1080 x 1920 gives 1.5, and 3840 x 2160 gives 5.33 and is capped at 3.0.
    return std::clamp(std::round(s * 4.0f) / 4.0f, 0.5f, 3.0f);
}

bool SdlApp::Init(const AppOptions& options, const SpriteLibrary& library, const std::string& title) {
    _options = options;
    if (options.seed) Random::Current().Seed(*options.seed);
    _dataDir = DataDir::Resolve(options.dataDir);

    WindowOptions wo;
    wo.title = title;
    wo.width = options.windowWidth;
    wo.height = options.windowHeight;
    // Without --windowed the window opens as it was left, or fitted to the display; runs that
    // take a screenshot keep to the given size and leave the kept placement alone.
    _keepsPlacement = !options.windowedGiven && options.screenshotFile.empty();
    if (_keepsPlacement) {
        wo.fitToDisplay = true;
        wo.kept = WindowPlacement::Load(_dataDir / WindowPlacement::FileName);
    }
    const auto began = Clock::now();
    if (!_window.Open(wo)) return false;
    _start.windowMs = MsBetween(began, Clock::now());
    auto mark = Clock::now();
    _imageStarted = (IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) != 0;
    _audio = std::make_unique<SdlMixerAudioBackend>();
    // A failed audio device does not stop the start; the backend that was current before stays in
    // place.
    if (_audio->Open()) AudioBackend::SetCurrent(_audio.get());
    else _audio.reset();
    _start.audioMs = MsBetween(mark, Clock::now());
    mark = Clock::now();
    _renderer = std::make_unique<SdlRenderer>(_window.Renderer());
    // Must come before Prewarm, so that the raster scale for this window is set when the pictures
    // are drawn.
    SyncSize();
    const int warmed = _renderer->Prewarm(library);
    _initDone = Clock::now();
    _start.picturesMs = MsBetween(mark, _initDone);
    // The process's age now, less the time since construction, is its age at construction: 250 ms
    // old with 180 ms spent here leaves 70 ms.
    _start.beforeAppMs = ProgramAgeMs() - MsBetween(_created, _initDone);
    Log().info("SdlApp: {} pictures ready {:.0f} ms after start", warmed, MsBetween(_created, _initDone));
    return true;
}

double SdlApp::MsBetween(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

double SdlApp::ProgramAgeMs() {
    // The process's start in clock ticks after boot (the 22nd field of /proc/self/stat; the
    // name in field 2 may hold spaces, so fields are counted after its closing parenthesis).
    std::ifstream stat("/proc/self/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const size_t close = text.rfind(')');
    timespec boot{};
    const long ticks = sysconf(_SC_CLK_TCK);
    // CLOCK_BOOTTIME also counts time spent suspended, as the start time in /proc does; a clock
    // that stops during sleep would give a wrong age.
    if (close == std::string::npos || ticks <= 0 || clock_gettime(CLOCK_BOOTTIME, &boot) != 0) return 0.0;
    std::istringstream fields(text.substr(close + 1));
    std::string field;
    // The first word after the parenthesis is field 3, hence the start value. With 100 ticks a
    // second, a field 22 of 512345 means 5123.45 s after boot; at 5123.70 s the process is 250 ms
    // old.
    for (int i = 3; i <= 22 && fields >> field; ++i) {
        if (i != 22) continue;
        const double startedS = std::strtod(field.c_str(), nullptr) / static_cast<double>(ticks);
        const double nowS = static_cast<double>(boot.tv_sec) + static_cast<double>(boot.tv_nsec) * 1e-9;
        return std::max(0.0, (nowS - startedS) * 1000.0);
    }
    return 0.0;
}

// Brings the device's screen size, the input mapping and the raster scale in line with the window.
// Call it after anything that changes the drawable size.
void SdlApp::SyncSize() {
    _window.SyncScreenSize();
    const glm::ivec2 px = _window.DrawableSize();
    _input.SetScreenSize(glm::vec2(px));
    _input.SetPixelDensity(_window.PixelDensity());
    if (_renderer) _renderer->SetRasterScale(RasterScaleFor(px.x, px.y));
}

// Takes effect while Run is going, since Run resets both fields at its start. The scene's current
// frame still finishes, but it is not presented.
void SdlApp::RequestQuit(int exitCode) {
    _exitCode = exitCode;
    _running = false;
}

void SdlApp::PollEvents(Scene& scene) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        // One SDL event may translate into several input events or none; the list is a member so
        // that its memory is reused.
        _events.clear();
        _input.Translate(e, _events);
        for (const auto& ev : _events) Dispatch(scene, ev);
    }
}

void SdlApp::Dispatch(Scene& scene, const InputEvent& ev) {
    if (DeliverInput(scene, _input, ev)) return;
    EventSystem* es = EventSystem::Current();
    if (es && &es->GetNode().GetScene() != &scene) es = nullptr;
    using T = InputEvent::Type;
    switch (ev.type) {
    case T::Back:
        // The event system is asked first; the callback runs if there is none for this scene or if
        // BackKey reports the key unused.
        if (!(es && es->BackKey()) && onBackUnhandled) onBackUnhandled();
        break;
    case T::Resized:
        SyncSize();
        break;
    case T::Quit:
        RequestQuit(0);
        break;
    case T::Wheel:
        if (onWheel) onWheel(ev.wheel);
        break;
    case T::ToggleFullscreen:
        _window.ToggleFullscreen();
        SyncSize();
        break;
    case T::Screenshot:
        // Events are polled before the frame is drawn, so the request waits until Run has a
        // finished picture to save.
        _screenshotRequested = true;
        break;
    default:
        break;
    }
}

void SdlApp::ReadRefreshRate() {
    SDL_DisplayMode mode{};
    const int display = SDL_GetWindowDisplayIndex(_window.Handle());
    const int hz = display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 ? mode.refresh_rate : 0;
    // An unknown rate is read as 0 and never equals the assumed 60, so this return is not taken
    // for it; the check against _loggedRefresh below keeps the log from repeating.
    if (hz == _pacer.RefreshRate() && _refreshKnown) return;
    _pacer.SetRefreshRate(hz);
    if (!_refreshKnown || hz != _loggedRefresh)
        Log().info("SdlApp: display refresh {} Hz{}", _pacer.RefreshRate(), hz > 0 ? "" : " (assumed)");
    _refreshKnown = true;
    _loggedRefresh = hz;
}

void SdlApp::ApplyIcon() {
    if (_iconFile.empty()) return;
    // Window managers scale it down as they need; 128 pixels look sharp in a task switcher.
    constexpr int kIconPixels = 128;
    const RasterImage icon = SvgRasterizer::Rasterize(_iconFile.string(), kIconPixels, kIconPixels, 1.0f);
    if (icon.Empty() || !_window.SetIcon(icon.width, icon.height, icon.rgba))
        Log().warn("SdlApp: the window keeps the desktop's icon ({} could not be drawn)", _iconFile.string());
}

bool SdlApp::WindowShown() const {
    const Uint32 flags = SDL_GetWindowFlags(_window.Handle());
    return (flags & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) == 0;
}

int SdlApp::Run(Scene& scene) {
    if (!_renderer) {
        Log().error("SdlApp: Run without a window");
        return 1;
    }
    scene.MakeCurrent();
    _input.EnableControllers();
    ConnectTextInput(scene, _input);
    Device::SetTouchScreen(SDL_GetNumTouchDevices() > 0);
    // Both hooks capture this app and the scene by reference, so they are removed again before Run
    // returns.
    const int inputHook = scene.AddHook(FrameHook::Input, [this, &scene] { PollEvents(scene); });
    const int renderHook = scene.AddHook(FrameHook::Render, [this, &scene] {
        if (!_drawing) return;
        const auto start = std::chrono::steady_clock::now();
        _renderer->Render(scene);
        _drawMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    });
    _running = true;
    _exitCode = 0;
    const bool timedShot = !_options.screenshotFile.empty();
    _pacer.SetClaimsVsync(_window.HasVsync());
    ReadRefreshRate();
    const auto loopStart = Clock::now();
    auto last = loopStart;
    bool first = true;
    bool pacingLogged = false;
    while (_running) {
        const auto now = Clock::now();
        // The first step is zero, so time spent before the loop does not reach the scene as one
        // large jump.
        const float dt = first ? 0.0f : std::chrono::duration<float>(now - last).count();
        last = now;
        _pacer.FrameStarted(now);
        // Minimised or hidden: nothing is drawn; the frames go on slowly for timers and events.
        // A screenshot that was asked for is drawn all the same.
        _drawing = first || timedShot || _screenshotRequested || WindowShown();
        if (!_drawing) {
            scene.Frame(dt);
            // With a null event SDL leaves what arrived in the queue, so PollEvents still finds it
            // in the next frame. An event ends the wait early; otherwise it lasts 100 ms.
            if (_running) SDL_WaitEventTimeout(nullptr, HiddenWakeMs);
            continue;
        }
        // Cleared each frame because the render hook sets it inside Scene::Frame, and a stale
        // value would spoil the subtraction below.
        _drawMs = 0.0;
        scene.Frame(dt);
        const double frameMs = std::chrono::duration<double, std::milli>(Clock::now() - now).count();
        if (!_running) break;
        // Read back before the present, as SDL does not guarantee the back buffer's contents after
        // it.
        if (_screenshotRequested) {
            _screenshotRequested = false;
            char stamp[32];
            const std::time_t t = std::time(nullptr);
            std::tm tm{};
            localtime_r(&t, &tm);
            std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
            _renderer->SaveScreenshot(_dataDir / (std::string("screenshot-") + stamp + ".png"));
        }
        // Measured in real time from the start of the loop; with --after left at 0 the first frame
        // is saved. The last picture is not presented.
        if (timedShot && std::chrono::duration<double>(Clock::now() - loopStart).count() >= _options.screenshotAfter) {
            _exitCode = _renderer->SaveScreenshot(_options.screenshotFile) ? 0 : 1;
            _running = false;
            break;
        }
        const auto presentStart = Clock::now();
        SDL_RenderPresent(_window.Renderer());
        const auto presented = Clock::now();
        // frameMs covers the whole scene frame, drawing included: 9 ms with 6 ms of drawing leaves
        // 3 ms for the update.
        _timing = {frameMs - _drawMs, _drawMs, std::chrono::duration<double, std::milli>(presented - presentStart).count()};
        if (first) {
            const auto drawn = presented;
            _firstFrameSeconds = std::chrono::duration<double>(drawn - _created).count();
            _start.sceneMs = MsBetween(_initDone, loopStart);
            _start.firstUpdateMs = frameMs - _drawMs;
            _start.firstDrawMs = _drawMs;
            Log().info("SdlApp: first frame drawn {:.0f} ms after start ({:.0f} ms after the program started: {:.0f} "
                       "before the app, window {:.0f}, audio {:.0f}, pictures {:.0f}, scene set-up {:.0f}, first "
                       "frame's update {:.0f}, drawing {:.0f} and present {:.0f})",
                       _firstFrameSeconds * 1000.0, _start.beforeAppMs + MsBetween(_created, drawn),
                       _start.beforeAppMs, _start.windowMs, _start.audioMs, _start.picturesMs, _start.sceneMs,
                       _start.firstUpdateMs, _start.firstDrawMs, _timing.presentMs);
            first = false;
            ApplyIcon();
        }
        // At 60 Hz the period is about 16.7 ms, so a frame whose present ends 5 ms after its start
        // waits about 11.7 ms more. Late frames, and presents seen to wait for the display, get no
        // extra wait.
        const auto next = _pacer.NextFrameAt(presented - presentStart, presented);
        // Counts drawn frames, so the check comes about every two seconds at 60 Hz. By the first
        // one the pacer has enough presents behind it for its verdict to be logged.
        if (++_framesSinceRefreshCheck >= 120) {
            _framesSinceRefreshCheck = 0;
            ReadRefreshRate(); // the window may have moved to another display
            if (!pacingLogged) {
                Log().info("SdlApp: presents take {:.1f} ms: {}",
                           std::chrono::duration<double, std::milli>(_pacer.MeanPresent()).count(),
                           _pacer.PresentsWait() ? "they wait for the display"
                                                 : fmt::format("frames are paced to {} Hz", _pacer.RefreshRate()));
                pacingLogged = true;
            }
        }
        if (next > presented) std::this_thread::sleep_until(next);
    }
    scene.RemoveHook(inputHook);
    scene.RemoveHook(renderHook);
    if (_keepsPlacement) _window.Placement().Save(_dataDir / WindowPlacement::FileName);
    return _exitCode;
}

} // namespace engine
