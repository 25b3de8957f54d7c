#pragma once
// The on-screen joystick on the match HUD's touch panel, one producer of the live steering.
// The steering finger (pointer 0) places the ring where it touches down and steers by
// dragging; the knob always sits on the rim, 85 units from the centre. A second finger
// (pointer 1) speeds the snake up while down. In the Pointer scheme the panel shows no ring:
// the first pointer (the left mouse button) speeds while down, and the cursor steers.
#include "engine/core/Component.h"
#include "engine/ui/PointerEvents.h"
#include "match/ControlScheme.h"
#include "match/LiveSteering.h"

#include <glm/glm.hpp>

namespace engine {
class Image;
class Node;
} // namespace engine

namespace Arvella {

class ISnakeGame;

class UIJoystick : public engine::Component,
                   public engine::IPointerDownHandler,
                   public engine::IPointerUpHandler,
                   public engine::IDragHandler {
public:
    static constexpr float KnobRadius = 85.0f;

    // Where the steering goes (the match controller's live controls).
    LiveSteering* steering = nullptr;
    ControlScheme scheme = ControlScheme::Joystick;
    int PointIdJoystick = 0;
    int PointIdSpeed = 1;
    engine::Image* circle = nullptr;
    engine::Image* knob = nullptr;
    engine::Image* speeder = nullptr;
    engine::Node* leader = nullptr;
    // Where the player's snake is found (the match controller).
    ISnakeGame* game = nullptr;

    // The heading of a vector: atan2(y, x) in degrees + 90.
    static float Vector2Dir(glm::vec2 dir);

    void OnTouchDown(engine::PointerEventData& data);
    void OnTouchMove(engine::PointerEventData& data);
    void OnTouchEnd(engine::PointerEventData& data);

    void Awake() override;
    void OnPointerDown(engine::PointerEventData& data) override { OnTouchDown(data); }
    void OnPointerUp(engine::PointerEventData& data) override { OnTouchEnd(data); }
    void OnDrag(engine::PointerEventData& data) override { OnTouchMove(data); }

private:
    void PlaceKnob(glm::vec2 onRim);

    glm::vec2 preKnobX{0.0f};
};

} // namespace Arvella
