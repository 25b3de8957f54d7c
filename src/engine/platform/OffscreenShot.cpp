#include "engine/platform/OffscreenShot.h"

#include "engine/platform/SdlRenderer.h"
#include "engine/platform/SdlWindow.h"
#include "engine/device/Device.h"
#include "engine/render/SpriteLibrary.h"

#include <SDL.h>

#include <cstdlib>

namespace engine {

OffscreenShot::OffscreenShot() = default;

OffscreenShot::~OffscreenShot() {
    _renderer.reset(); // before the window that owns its SDL renderer
    _window.reset();
}

bool OffscreenShot::operator()(Scene& scene, const std::filesystem::path& file) {
    return Draw(scene) && _renderer->SaveScreenshot(file);
}

bool OffscreenShot::Capture(Scene& scene, Pixels& out) {
    return Draw(scene) && _renderer->ReadPixels(out.argb, out.width, out.height);
}

bool OffscreenShot::Draw(Scene& scene) {
    // Drawn at the screen size the scene lays out for (a script may change it).
    const int w = Device::ScreenWidth(), h = Device::ScreenHeight();
    if (_window && _window->DrawableSize() != glm::ivec2(w, h)) {
        _renderer.reset();
        _window.reset();
    }
    if (!_renderer) {
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
        if (!std::getenv("SDL_VIDEODRIVER")) SDL_setenv("SDL_VIDEODRIVER", "offscreen", 1);
        _window = std::make_unique<SdlWindow>();
        WindowOptions o;
        o.width = w;
        o.height = h;
        o.vsync = false;
        o.hidden = true;
        if (!_window->Open(o)) {
            _window.reset();
            return false;
        }
        _renderer = std::make_unique<SdlRenderer>(_window->Renderer());
        _renderer->Prewarm(SpriteLibrary::Current());
    }
    Device::SetScreenSize(w, h); // opening the window set it to the window's own size
    _renderer->Render(scene);
    return true;
}

} // namespace engine
