#include "engine/platform/SdlApp.h"

#include "engine/platform/InputFeed.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/device/Device.h"
#include "engine/prefs/DataDir.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/ui/EventSystem.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <thread>

namespace engine {

SdlApp::SdlApp() : _created(std::chrono::steady_clock::now()) {}

SdlApp::~SdlApp() {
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
    if (!_window.Open(wo)) return false;
    _imageStarted = (IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) != 0;
    _audio = std::make_unique<SdlMixerAudioBackend>();
    if (_audio->Open()) AudioBackend::SetCurrent(_audio.get());
    else _audio.reset();
    _renderer = std::make_unique<SdlRenderer>(_window.Renderer());
    SyncSize();
    const int warmed = _renderer->Prewarm(library);
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - _created).count();
    Log().info("SdlApp: {} pictures ready {:.0f} ms after start", warmed, ms);
    return true;
}

void SdlApp::SyncSize() {
    _window.SyncScreenSize();
    const glm::ivec2 px = _window.DrawableSize();
    _input.SetScreenSize(glm::vec2(px));
    _input.SetPixelDensity(_window.PixelDensity());
    if (_renderer) _renderer->SetRasterScale(RasterScaleFor(px.x, px.y));
}

void SdlApp::RequestQuit(int exitCode) {
    _exitCode = exitCode;
    _running = false;
}

void SdlApp::PollEvents(Scene& scene) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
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
    if (hz == _pacer.RefreshRate() && _refreshKnown) return;
    _pacer.SetRefreshRate(hz);
    if (!_refreshKnown || hz != _loggedRefresh)
        Log().info("SdlApp: display refresh {} Hz{}", _pacer.RefreshRate(), hz > 0 ? "" : " (assumed)");
    _refreshKnown = true;
    _loggedRefresh = hz;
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
    using Clock = std::chrono::steady_clock;
    scene.MakeCurrent();
    _input.EnableControllers();
    ConnectTextInput(scene, _input);
    Device::SetTouchScreen(SDL_GetNumTouchDevices() > 0);
    const int inputHook = scene.AddHook(FrameHook::Input, [this, &scene] { PollEvents(scene); });
    const int renderHook = scene.AddHook(FrameHook::Render, [this, &scene] {
        if (_drawing) _renderer->Render(scene);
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
        const float dt = first ? 0.0f : std::chrono::duration<float>(now - last).count();
        last = now;
        _pacer.FrameStarted(now);
        // Minimised or hidden: nothing is drawn; the frames go on slowly for timers and events.
        // A screenshot that was asked for is drawn all the same.
        _drawing = first || timedShot || _screenshotRequested || WindowShown();
        if (!_drawing) {
            scene.Frame(dt);
            if (_running) SDL_WaitEventTimeout(nullptr, HiddenWakeMs);
            continue;
        }
        scene.Frame(dt);
        if (!_running) break;
        if (first) {
            _firstFrameSeconds = std::chrono::duration<double>(Clock::now() - _created).count();
            Log().info("SdlApp: first frame drawn {:.0f} ms after start", _firstFrameSeconds * 1000.0);
            first = false;
        }
        if (_screenshotRequested) {
            _screenshotRequested = false;
            char stamp[32];
            const std::time_t t = std::time(nullptr);
            std::tm tm{};
            localtime_r(&t, &tm);
            std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
            _renderer->SaveScreenshot(_dataDir / (std::string("screenshot-") + stamp + ".png"));
        }
        if (timedShot && std::chrono::duration<double>(Clock::now() - loopStart).count() >= _options.screenshotAfter) {
            _exitCode = _renderer->SaveScreenshot(_options.screenshotFile) ? 0 : 1;
            _running = false;
            break;
        }
        const auto presentStart = Clock::now();
        SDL_RenderPresent(_window.Renderer());
        const auto presented = Clock::now();
        const auto next = _pacer.NextFrameAt(presented - presentStart, presented);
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
