#pragma once
// Screenshots of the reward and shop screens: a hidden 720 x 1280 window with the software
// renderer, opened on the first shot.
#include "engine/core/Scene.h"
#include "engine/platform/SdlRenderer.h"
#include "engine/platform/SdlWindow.h"
#include "engine/render/SpriteLibrary.h"

#include <SDL.h>

#include <filesystem>
#include <memory>

namespace rewards_test {

class RewardShot {
public:
    bool operator()(engine::Scene& scene, const std::filesystem::path& file) {
        if (!_renderer) {
            SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
            _window = std::make_unique<engine::SdlWindow>();
            engine::WindowOptions o;
            o.width = 720;
            o.height = 1280;
            o.vsync = false;
            o.hidden = true;
            if (!_window->Open(o)) return false;
            _renderer = std::make_unique<engine::SdlRenderer>(_window->Renderer());
            _renderer->Prewarm(engine::SpriteLibrary::Shared());
        }
        _renderer->Render(scene);
        return _renderer->SaveScreenshot(file);
    }

private:
    std::unique_ptr<engine::SdlWindow> _window;
    std::unique_ptr<engine::SdlRenderer> _renderer;
};

} // namespace rewards_test
