/*
 * Turns touch events on the panel into headings and speeding requests for LiveSteering; the snake
 * itself is only read here. Touching down places the ring and points the knob along the snake's
 * present direction, dragging sends headings, and lifting withdraws the speeding request. Joystick
 * and Pointer speeding are reported as separate devices.
 */
#include "match/UIJoystick.h"

#include "arena/ISnakeGame.h"
#include "engine/core/Node.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "match/Heading.h"
#include "match/SnakeObj.h"

namespace Arvella {

namespace {

void Show(engine::Component* c, bool on) {
    if (c) c->GetNode().SetActive(on);
}

void PlaceAt(engine::Component* c, glm::vec2 p) {
    if (!c) return;
    engine::RectTransform::Of(c->GetNode())->anchoredPosition = p;
}

// A zero vector stays zero instead of being divided by its length.
glm::vec2 Normalised(glm::vec2 v) {
    const float len = glm::length(v);
    return len > 0.0f ? v / len : glm::vec2(0.0f);
}

} // namespace

float UIJoystick::Vector2Dir(glm::vec2 dir) { return Heading::FromVector(dir); }

void UIJoystick::Awake() {
    Show(circle, false);
    Show(speeder, false);
}

void UIJoystick::PlaceKnob(glm::vec2 onRim) {
    PlaceAt(knob, onRim);
    if (leader) leader->SetLocalEulerAngles({0.0f, 0.0f, Vector2Dir(onRim)});
}

void UIJoystick::OnTouchDown(engine::PointerEventData& data) {
    SnakeObj* snake = game ? game->Character() : nullptr;
    if (!snake) return;
    glm::vec2 p;
    if (!engine::RectTransform::Of(GetNode())->ScreenPointToLocalPoint(data.position, p)) return;
    if (data.pointerId == PointIdJoystick && scheme == ControlScheme::Pointer) {
        if (steering) steering->SetSpeeding(LiveSteering::Device::Pointer, true);
    } else if (data.pointerId == PointIdJoystick) {
        PlaceAt(circle, p);
        // The touch itself sends no heading, so the knob starts on the course the snake already
        // has.
        const glm::vec3 d = snake->direction();
        PlaceKnob(Normalised({d.x, d.y}) * KnobRadius);
        Show(circle, true);
        if (leader) leader->SetActive(true);
    } else if (data.pointerId == PointIdSpeed) {
        Show(speeder, true);
        PlaceAt(speeder, p);
        if (steering) steering->SetSpeeding(LiveSteering::Device::Joystick, true);
    }
}

void UIJoystick::OnTouchMove(engine::PointerEventData& data) {
    if (data.pointerId != PointIdJoystick || !circle || scheme == ControlScheme::Pointer) return;
    glm::vec2 p;
    if (!engine::RectTransform::Of(circle->GetNode())->ScreenPointToLocalPoint(data.position, p)) return;
    // Moves of one unit or less from the last accepted point are dropped, and preKnobX stays put,
    // so slow drags add up until they count.
    if (!(glm::length(p - preKnobX) > 1.0f)) return;
    preKnobX = p;
    // Only the direction counts: a drag to (30, 40) gives (0.6, 0.8), a knob at (51, 68) and a
    // heading of about 143 degrees.
    const glm::vec2 dir = Normalised(p);
    PlaceKnob(dir * KnobRadius);
    if (game && game->Character() && steering) steering->Steer(LiveSteering::Device::Joystick, Vector2Dir(dir));
}

void UIJoystick::OnTouchEnd(engine::PointerEventData& data) {
    // Sent whatever the scheme, so a change of scheme during a press cannot leave Pointer speeding
    // on.
    if (data.pointerId == PointIdJoystick && steering) steering->SetSpeeding(LiveSteering::Device::Pointer, false);
    if (data.pointerId == PointIdJoystick) {
        Show(circle, false);
        if (leader) leader->SetActive(false);
    } else if (data.pointerId == PointIdSpeed) {
        Show(speeder, false);
        if (steering) steering->SetSpeeding(LiveSteering::Device::Joystick, false);
    }
}

} // namespace Arvella
