#pragma once
// Made-up device input for a scene that runs without a window (scripted runs, tests): SDL
// events built as the devices would send them, translated by an SdlInput and delivered
// through DeliverInput, as in the desktop program. The game controller is a virtual SDL
// joystick of the game controller type, so SDL itself reports it plugged in, its stick
// and its buttons, read back from SDL's event queue at every frame's input phase.
#include "engine/platform/SdlInput.h"
#include "engine/ui/InputInjector.h"

#include <vector>

struct _SDL_Joystick;

namespace engine {

class Scene;

class SdlInputInjector final : public InputInjector {
public:
    explicit SdlInputInjector(Scene& scene);
    ~SdlInputInjector() override;
    SdlInputInjector(const SdlInputInjector&) = delete;
    SdlInputInjector& operator=(const SdlInputInjector&) = delete;

    bool MouseMove(glm::vec2 screen, std::string& error) override;
    bool MouseButton(bool left, bool down, std::string& error) override;
    bool Key(const std::string& name, bool down, std::string& error) override;
    bool Text(const std::string& utf8, std::string& error) override;
    bool PadConnect(std::string& error) override;
    bool PadDisconnect(std::string& error) override;
    bool PadStick(glm::vec2 stick, std::string& error) override;
    bool PadTrigger(float value, std::string& error) override;
    bool PadButton(const std::string& name, bool down, std::string& error) override;
    bool Window(WindowChange change, std::string& error) override;

private:
    void Feed(const SDL_Event& event);
    void Poll();

    Scene& _scene;
    SdlInput _input;
    std::vector<InputEvent> _events;
    bool _sdlEvents = false;
    int _hook = 0;
    int _padIndex = -1;
    _SDL_Joystick* _pad = nullptr;
    glm::ivec2 _mouse{0};
};

} // namespace engine
