/*
 * A chain of segments is steered by its head towards a changing target, one fixed step at a time.
 * FixedUpdate picks a new target or re-aims at the current one, TurnDir converts the heading into
 * a unit direction, and MoveBody moves the head and pulls the other segments after it. Awake must
 * fill the segment list first; with no segments the steps do nothing. Speed is shared between the
 * tween that pulses it and the movement code.
 */
#include "frontend/CharacterHome.h"

#include "engine/core/Node.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/tween/TweenManager.h"

#include <algorithm>
#include <cmath>

namespace Arvella {

namespace {

constexpr float Rad = 3.14159265358979323846f / 180.0f;

// Signed shortest difference from a to b, in (-180, 180].
float DeltaAngle(float a, float b) {
    // From 350 to 10, fmod gives -340 and adding 360 gives 20, the short way round.
    float d = std::fmod(b - a, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    if (d <= -180.0f) d += 360.0f;
    return d;
}

} // namespace

// Down is 0, right is 90 and up is 180. A zero vector gives 90, because atan2(0, 0) is 0.
float CharacterHome::AngleOf(glm::vec2 dir) { return std::atan2(dir.y, dir.x) / Rad + 90.0f; }

void CharacterHome::Awake() {
    bodies.clear();
    engine::Node& self = GetNode();
    // Children are read backwards so that the last child, the head, lands at index 0.
    for (size_t i = self.ChildCount(); i-- > 0;) bodies.push_back(self.Child(i));
    for (size_t i = 0; i < bodies.size(); ++i) {
        const float f = static_cast<float>(i);
        // The head starts at y -400 with scale 0.75; segment 10 starts at -600 with scale 0.9.
        bodies[i]->SetLocalPosition({0.0f, -400.0f - 20.0f * f, 0.0f});
        const float s = 0.75f + 0.015f * f;
        bodies[i]->SetLocalScale({s, s, 1.0f});
    }
}

void CharacterHome::OnEnable() {
    targetAngle = 90.0f;
    TurnDir();
}

void CharacterHome::FixedUpdate() {
    if (bodies.empty()) return;
    const glm::vec3 head = bodies[0]->LocalPosition();
    // The target starts at the origin, so from its start position the head first makes for the
    // centre.
    if (glm::length(glm::vec2(head) - glm::vec2(targetP)) < 100.0f) ChangeDir();
    else targetAngle = AngleTo(targetP);
    if (std::abs(DeltaAngle(bodies[0]->LocalEulerAngles().z, targetAngle)) > 0.5f) TurnDir();
    MoveBody();
}

float CharacterHome::AngleTo(glm::vec3 target) const {
    const glm::vec2 d = glm::vec2(target) - glm::vec2(bodies[0]->LocalPosition());
    const float len = glm::length(d);
    const glm::vec2 n = len > 0.0f ? d / len : glm::vec2(0.0f);
    return std::fmod(AngleOf(n), 360.0f);
}

void CharacterHome::ChangeDir() {
    engine::Random& rnd = engine::Random::Current();
    // Child 0 is the tail, and its side decides the next target: with the tail at x = 30, the new
    // x is drawn from the negative range.
    const engine::Node* last = GetNode().ChildCount() ? GetNode().Child(0) : nullptr;
    const int x = (last && last->LocalPosition().x > 0.0f) ? rnd.Range(-520, -100) : rnd.Range(100, 520);
    const int y = rnd.Range(-250, 250);
    targetP = {static_cast<float>(x), static_cast<float>(y), 0.0f};
    if (leader) leader->SetLocalPosition(targetP);
    targetAngle = AngleTo(targetP);

    // The old pulse has to end before the new one starts, or both would write speed.
    spTween.Kill(true);
    engine::TweenManager& tm = GetNode().GetScene().Tweens();
    auto get = [this] { return speed; };
    auto set = [this](float v) { speed = v; };
    spTween = tm.CreateSequence()
                  .Append(tm.To<float>(get, set, 9.0f, 1.0f).From(3.0f))
                  .Append(tm.To<float>(get, set, 3.0f, 1.0f).From(9.0f))
                  .SetTarget(engine::Handle<engine::Object>(this));
}

void CharacterHome::TurnDir() {
    if (bodies.empty()) return;
    engine::Node* head = bodies[0];
    glm::vec3 e = head->LocalEulerAngles();
    const float maxStep = rotSpeed * engine::Time::FixedDeltaTime();
    const float d = DeltaAngle(e.z, targetAngle);
    // The turn is capped per step: at 210 degrees a second and a 0.02 s step that is 4.2 degrees.
    // A smaller difference is closed exactly, so the heading does not swing past the target.
    const float a = std::abs(d) <= maxStep ? e.z + d : e.z + (d > 0.0f ? maxStep : -maxStep);
    e.z = a;
    head->SetLocalEulerAngles(e);
    // Subtracting 90 undoes the offset in AngleOf, so heading 0 moves straight down.
    direction = {std::cos((a - 90.0f) * Rad), std::sin((a - 90.0f) * Rad), 0.0f};
}

glm::vec3 CharacterHome::WorldOf(const engine::Node* n) const { return n->Position() / UnitsPerWorld; }

void CharacterHome::SetWorldXY(engine::Node* n, glm::vec2 world) const {
    const glm::vec3 p = n->Position();
    n->SetPosition({world.x * UnitsPerWorld, world.y * UnitsPerWorld, p.z});
}

void CharacterHome::MoveBody() {
    const glm::vec3 step = direction * speed * engine::Time::FixedDeltaTime();
    SetWorldXY(bodies[0], glm::vec2(WorldOf(bodies[0]) + step));
    const glm::vec2 self = glm::vec2(WorldOf(&GetNode()));
    const float stepLen = glm::length(step);
    // Front to back order matters: each segment follows the already moved position of the one
    // before it.
    for (size_t i = 1; i < bodies.size(); ++i) {
        engine::Node* seg = bodies[i];
        const glm::vec2 prev = glm::vec2(WorldOf(bodies[i - 1]));
        const glm::vec2 toPrev = prev - self;
        const float len = glm::length(toPrev);
        glm::vec3 e = seg->LocalEulerAngles();
        e.z = AngleOf(len > 0.0f ? toPrev / len : glm::vec2(0.0f));
        seg->SetLocalEulerAngles(e);
        // The share of the gap closed per step grows with speed. With a 0.02 s step it is about
        // 0.32 at speed 3 and 0.66 at speed 9; the clamp stops a segment from passing the one
        // ahead.
        const float t = std::clamp(speed * 0.086f * 0.333f / (stepLen + 0.21f), 0.0f, 1.0f);
        const glm::vec2 cur = glm::vec2(WorldOf(seg));
        SetWorldXY(seg, cur + (prev - cur) * t);
    }
}

} // namespace Arvella
