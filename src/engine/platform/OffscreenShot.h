#pragma once
// Screenshots of a scene without a visible window: a hidden window of the device's screen size
// (720 x 1280 unless changed) drawn by the software renderer (deterministic output), opened on
// the first shot and again when the screen size changed. Used by headless runs
// (scripted play) and by the tests that render screens.
#include <filesystem>
#include <memory>

namespace engine {

class Scene;
class SdlRenderer;
class SdlWindow;

class OffscreenShot {
public:
    OffscreenShot();
    ~OffscreenShot();
    OffscreenShot(const OffscreenShot&) = delete;
    OffscreenShot& operator=(const OffscreenShot&) = delete;

    // Draws the scene's current frame and saves it as a PNG; false when no window could be opened.
    bool operator()(Scene& scene, const std::filesystem::path& file);

private:
    std::unique_ptr<SdlWindow> _window;
    std::unique_ptr<SdlRenderer> _renderer;
};

} // namespace engine
