#pragma once
// The computer's control schemes as one producer of the live steering, asked at every
// fixed step of a match: the pointer (Pointer scheme: the snake heads for the mouse cursor,
// seen from the head's place on the screen; within 24 reference pixels of the head the
// heading is kept), the keys (Left/Right or A/D turn the wanted heading at the snake's turn
// rate while held; Up, W, Space or Shift speed) and a game controller (the left stick sets
// the heading past a dead zone of 0.25; A or the right trigger speeds). The last of them
// used leads the heading; a joystick drag takes the lead as well. Buttons held on several
// devices speed as long as any is held.
#include "engine/core/Component.h"
#include "match/ControlScheme.h"
#include "match/LiveSteering.h"

#include <glm/glm.hpp>

#include <cstdint>

namespace Arvella {

class SnakeGame;
class UIJoystick;

class DesktopSteering final : public engine::Component, public LiveSteering::IProducer {
public:
    static constexpr float KeepRadius = 24.0f; // reference pixels around the head
    static constexpr float SpeedTrigger = 0.5f;

    SnakeGame* game = nullptr;
    UIJoystick* joystick = nullptr;

    // Takes the scheme (also given to the joystick); done from the stored choice whenever the
    // match HUD is shown.
    void SetScheme(ControlScheme scheme);

    void Produce(LiveSteering& into) override;
    void OnEnable() override;

private:
    enum class Lead : uint8_t { None, Joystick, Pointer, Keyboard, Gamepad };

    ControlScheme _scheme = ControlScheme::Pointer;
    Lead _lead = Lead::None;
    uint64_t _cursorMoves = 0;
    uint64_t _asksSeen = 0;
    bool _turning = false;
    bool _stickActive = false;
    glm::vec2 _stick{0.0f};
    float _keyHeading = 0.0f;
};

} // namespace Arvella
