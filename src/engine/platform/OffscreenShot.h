#pragma once
// Screenshots of a scene without a visible window: a hidden window of the device's screen size
// (720 x 1280 unless changed) drawn by the software renderer (deterministic output), opened on
// the first shot and again when the screen size changed. Used by headless runs
// (scripted play) and by the tests that render screens.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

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

    // A drawn frame: width x height pixels, rows top to bottom, 0xAARRGGBB.
    struct Pixels {
        int width = 0, height = 0;
        std::vector<uint32_t> argb;
    };
    // Draws the scene's current frame into `out`; false when no window could be opened.
    bool Capture(Scene& scene, Pixels& out);

private:
    bool Draw(Scene& scene);

    std::unique_ptr<SdlWindow> _window;
    std::unique_ptr<SdlRenderer> _renderer;
};

} // namespace engine
