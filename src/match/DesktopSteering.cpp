/*
 * Merges mouse, keys, game controller and on-screen joystick into one LiveSteering. `_lead` names
 * the device that steers; fresh input takes it over, and Produce then asks for a heading only for
 * that device. Speeding is reported for keys and controller whichever leads. The checks run
 * joystick, pointer, keyboard, controller, so the later one wins when several act in one step.
 */
#include "match/DesktopSteering.h"

#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/device/Device.h"
#include "engine/render/Camera.h"
#include "engine/ui/EventSystem.h"
#include "match/Heading.h"
#include "match/SnakeCamera.h"
#include "match/SnakeGame.h"
#include "match/SnakeHead.h"
#include "match/SnakeObj.h"
#include "match/UIJoystick.h"

#include <algorithm>

namespace Arvella {

namespace {

using K = engine::Key;

bool AnyDown(const engine::InputDevices& dev, std::initializer_list<K> keys) {
    return std::any_of(keys.begin(), keys.end(), [&dev](K k) { return dev.IsKeyDown(k); });
}

} // namespace

void DesktopSteering::SetScheme(ControlScheme scheme) {
    _scheme = scheme;
    if (joystick) joystick->scheme = scheme;
    // Leaving the pointer scheme also ends a pointer lead, or the cursor would go on steering.
    if (scheme != ControlScheme::Pointer && _lead == Lead::Pointer) _lead = Lead::None;
}

void DesktopSteering::OnEnable() { SetScheme(ControlSchemes::Stored()); }

void DesktopSteering::Produce(LiveSteering& into) {
    engine::EventSystem* es = engine::EventSystem::Current();
    if (!es) return;
    const engine::InputDevices& dev = es->Devices();
    using D = LiveSteering::Device;

    // A drag of the on-screen joystick since the last step takes the lead.
    if (into.Asks() != _asksSeen && into.Leader() == D::Joystick) _lead = Lead::Joystick;

    into.SetSpeeding(D::Keyboard, AnyDown(dev, {K::Up, K::W, K::Space, K::LShift, K::RShift}));
    into.SetSpeeding(D::Gamepad, dev.IsPadDown(engine::PadButton::A) || dev.RightTrigger() > SpeedTrigger);

    SnakeObj* snake = game ? game->character : nullptr;
    SnakeHead* head = snake ? snake->head() : nullptr;

    if (dev.CursorMoves() != _cursorMoves) {
        // The count is noted in either scheme, so mouse movement made under Joystick doesn't take
        // the lead after a switch.
        _cursorMoves = dev.CursorMoves();
        if (_scheme == ControlScheme::Pointer) _lead = Lead::Pointer;
    }
    const bool left = AnyDown(dev, {K::Left, K::A});
    const bool right = AnyDown(dev, {K::Right, K::D});
    // Left and right held together cancel out.
    const bool turning = left != right;
    // Only the start of a turn takes the lead, so a held key doesn't win it back from a mouse that
    // moved later. The heading starts from the head's present angle to avoid a jump.
    if (turning && !_turning) {
        _lead = Lead::Keyboard;
        _keyHeading = head ? head->Angles().z : 0.0f;
    }
    _turning = turning;
    const bool stick = dev.StickActive();
    // A stick held still doesn't retake the lead; it must become active or shift by more than 0.05
    // since the last step.
    if (stick && (!_stickActive || glm::length(dev.Stick() - _stick) > 0.05f)) _lead = Lead::Gamepad;
    _stickActive = stick;
    if (stick) _stick = dev.Stick();

    if (head) {
        switch (_lead) {
        case Lead::Pointer: {
            const SnakeCamera* cam = game->Camera;
            const engine::Camera* camera = cam ? cam->Camera : nullptr;
            const auto cursor = dev.Cursor();
            if (!camera || !cursor) break;
            const glm::vec3 h = head->GetNode().Position();
            const glm::vec2 onScreen = camera->WorldToScreen({h.x, h.y});
            const glm::vec2 d = *cursor - onScreen;
            const float scale = static_cast<float>(engine::Device::ScreenHeight()) / 1280.0f;
            // Near the head the direction would flip at small movements, so no new heading is
            // asked for. The radius scales with screen height: at 640 pixels it is half of
            // KeepRadius.
            if (glm::length(d) <= KeepRadius * scale) break;
            into.Steer(D::Pointer, Heading::FromVector({d.x, -d.y})); // the screen's y points down
            break;
        }
        case Lead::Keyboard:
            if (turning) {
                const float rate = static_cast<float>(SnakeObj::rotSpeed) * (snake->botAgility ? 1.5f : 1.0f);
                // Left adds to the angle and right subtracts, by turn rate times step length, so
                // the turn doesn't depend on frame rate.
                _keyHeading += (left ? 1.0f : -1.0f) * rate * engine::Time::FixedDeltaTime();
                into.Steer(D::Keyboard, _keyHeading);
            }
            break;
        case Lead::Gamepad:
            if (stick) into.Steer(D::Gamepad, Heading::FromVector({_stick.x, -_stick.y}));
            break;
        default:
            break;
        }
    }
    // Read after the Steer calls above, so the next step compares against a count that includes
    // them.
    _asksSeen = into.Asks();
}

} // namespace Arvella
