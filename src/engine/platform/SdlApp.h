#pragma once
// The desktop program's main loop: polls SDL events (as the scene's input hook, so they
// come before the fixed steps), runs Scene::Frame with the real frame time, draws the
// scene (as its render hook), presents, and takes screenshots (F12, or --screenshot FILE
// --after SECONDS, which then quits). Frames are paced to the display's refresh rate (see
// FramePacer); while the window is minimised or hidden nothing is drawn and the loop wakes
// about ten times a second.
#include "engine/platform/AppOptions.h"
#include "engine/platform/FramePacer.h"
#include "engine/platform/SdlInput.h"
#include "engine/platform/SdlMixerAudioBackend.h"
#include "engine/platform/SdlRenderer.h"
#include "engine/platform/SdlWindow.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Scene;
class SpriteLibrary;

class SdlApp {
public:
    SdlApp();
    ~SdlApp();
    SdlApp(const SdlApp&) = delete;
    SdlApp& operator=(const SdlApp&) = delete;

    // Opens the window and renderer, makes the SDL_mixer audio backend current (the silent
    // one stays when there is no audio device) and rasterises every picture of `library`
    // (already loaded). False with a log line when there is no usable video.
    bool Init(const AppOptions& options, const SpriteLibrary& library, const std::string& title = "Arvella");

    // The window's icon, drawn from this SVG file once the first frame is up (so it costs the
    // start nothing); a file that cannot be drawn leaves the desktop's default, with a log line.
    void SetIconFile(const std::filesystem::path& svg) { _iconFile = svg; }

    // Runs frames of `scene` until the window is closed, RequestQuit is called or the
    // requested screenshot is saved. Returns the exit code (1 when the screenshot failed).
    int Run(Scene& scene);
    void RequestQuit(int exitCode = 0);

    SdlWindow& Window() { return _window; }
    SdlRenderer& Renderer() { return *_renderer; }
    SdlInput& Input() { return _input; }
    const std::filesystem::path& DataDir() const { return _dataDir; }
    // Seconds from the construction of the app to the first frame drawn (0 before it).
    double SecondsToFirstFrame() const { return _firstFrameSeconds; }

    // Where the last drawn frame's time went (wall clock, milliseconds), for benchmarks.
    struct FrameTiming {
        double updateMs = 0.0;  // events, fixed steps, updates (the scene's frame without drawing)
        double drawMs = 0.0;    // drawing the scene into the back buffer
        double presentMs = 0.0; // SDL_RenderPresent
    };
    const FrameTiming& LastFrameTiming() const { return _timing; }

    // Where the start-up went (milliseconds; logged with the first frame).
    struct StartTiming {
        double beforeAppMs = 0.0;   // from the program's start to the app's construction
        double windowMs = 0.0;      // SDL video, the window and its renderer
        double audioMs = 0.0;       // the audio device
        double picturesMs = 0.0;    // every picture rasterised or read back, and uploaded
        double sceneMs = 0.0;       // from Init to Run: the program builds its scene
        double firstUpdateMs = 0.0; // the first frame's events, starts and updates
        double firstDrawMs = 0.0;   // and its drawing
    };
    const StartTiming& StartTimes() const { return _start; }

    // Called with wheel notches (positive = scroll up).
    std::function<void(float)> onWheel;
    // Called when the back key reached no listener of the event system.
    std::function<void()> onBackUnhandled;

    // Display-scale rule: texture pixels per picture pixel for a drawable size.
    static float RasterScaleFor(int drawableWidth, int drawableHeight);

private:
    void PollEvents(Scene& scene);
    void Dispatch(Scene& scene, const InputEvent& event);
    void SyncSize();
    void ReadRefreshRate();
    bool WindowShown() const;
    void ApplyIcon();
    using Clock = std::chrono::steady_clock;
    static double MsBetween(Clock::time_point from, Clock::time_point to);
    // Milliseconds since this process started (0 when the system does not tell).
    static double ProgramAgeMs();

    // Wake-ups a second while minimised or hidden (timers, events).
    static constexpr int HiddenWakeMs = 100;

    std::chrono::steady_clock::time_point _created;
    AppOptions _options;
    SdlWindow _window;
    std::unique_ptr<SdlRenderer> _renderer;
    std::unique_ptr<SdlMixerAudioBackend> _audio;
    SdlInput _input;
    std::filesystem::path _dataDir;
    std::vector<InputEvent> _events;
    bool _running = false;
    bool _screenshotRequested = false;
    bool _imageStarted = false;
    int _exitCode = 0;
    double _firstFrameSeconds = 0.0;
    FrameTiming _timing;
    StartTiming _start;
    std::filesystem::path _iconFile;
    Clock::time_point _initDone{};
    double _drawMs = 0.0; // of the frame being made
    FramePacer _pacer;
    bool _drawing = true;
    bool _keepsPlacement = false; // the window's placement is kept for the next launch
    bool _refreshKnown = false;
    int _loggedRefresh = 0;
    int _framesSinceRefreshCheck = 0;
};

} // namespace engine
