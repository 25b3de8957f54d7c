/*
 * Picks made on the theme screen collect in a pending skin and its price, and a small snake
 * previews them. AddColor and AddEyeMouth change the pending skin, update the price text and call
 * SetTheme, which repaints the segments; BuyTheme writes the skin to storage as JSON. Awake
 * gathers the segment images that both the painting and the swaying in FixedUpdate use.
 */
#include "frontend/CharacterTheme.h"

#include "arena/SnakeSkin.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/Toggle.h"
#include "framework/StorageSnake.h"
#include "framework/UIButton.h"
#include "frontend/ResSnake.h"
#include "frontend/UITheme.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace Arvella {

namespace {

float Lerp01(float a, float b, float t) { return a + (b - a) * std::clamp(t, 0.0f, 1.0f); }

// Shortest signed difference from `from` to `to`, in (-180, 180].
float DeltaAngle(float from, float to) {
    float d = std::fmod(to - from, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    if (d <= -180.0f) d += 360.0f;
    return d;
}

float MoveTowardsAngle(float current, float target, float maxDelta) {
    const float d = DeltaAngle(current, target);
    if (std::fabs(d) <= maxDelta) return current + d;
    return current + (d > 0.0f ? maxDelta : -maxDelta);
}

} // namespace

void CharacterTheme::Awake() {
    bodies.clear();
    engine::Node& node = GetNode();
    // Reading the children backwards puts the head first. A child without an image is left out, so
    // indices count images, not children.
    for (size_t i = node.ChildCount(); i-- > 0;) {
        engine::Node* child = node.Child(i);
        if (auto* image = child->GetComponent<engine::Image>()) bodies.push_back(image);
        else engine::Log().warn("CharacterTheme: segment '{}' has no image", child->Name());
    }
    for (size_t i = 0; i < bodies.size(); ++i) {
        engine::Node& seg = bodies[i]->GetNode();
        // The head is lowest, at y -140, and each segment sits 11 higher, so segment 5 is at -85.
        seg.SetLocalPosition({0.0f, -140.0f + 11.0f * static_cast<float>(i), 0.0f});
    }
}

void CharacterTheme::FixedUpdate() {
    if (bodies.empty()) return;
    const float dt = engine::Time::FixedDeltaTime();
    engine::Node& head = bodies[0]->GetNode();
    const glm::vec3 p = head.LocalPosition();
    // The sway slows towards the edges: 300 units a second at the centre, but 132 at x = 80, where
    // the factor is 0.44.
    const float x = p.x + hmDir * (dt * speed * 100.0f) * Lerp01(1.0f, 0.3f, std::fabs(p.x) / 100.0f);
    // Only the direction flips past 80; the position is not clamped, so the head may overshoot
    // slightly before it returns.
    if (x > 80.0f) hmDir = -1.0f;
    else if (x < -80.0f) hmDir = 1.0f;
    head.SetLocalPosition({x, p.y, p.z});
    glm::vec3 euler = head.LocalEulerAngles();
    // The head leans 25 degrees towards its direction of travel, and swinging from one side to the
    // other takes about 0.42 s.
    euler.z = MoveTowardsAngle(euler.z, hmDir * 25.0f, 120.0f * dt);
    head.SetLocalEulerAngles(euler);

    // This comes to 0.4128 of the gap per fixed step. It is not scaled by dt, so a different step
    // length changes how far the body lags.
    const float follow = speed * 0.086f * 1.6f;
    for (size_t i = 1; i < bodies.size(); ++i) {
        engine::Node& seg = bodies[i]->GetNode();
        const glm::vec3 prev = bodies[i - 1]->GetNode().Position();
        const glm::vec3 w = seg.Position();
        // Only x follows, which keeps the vertical spacing set in Awake.
        seg.SetPosition({Lerp01(w.x, prev.x, follow), w.y, 0.0f});
    }
}

void CharacterTheme::AddColor(int index) {
    // At the limit the pick is dropped before the price is touched. Repeated colours are allowed,
    // and each one is charged.
    if (static_cast<int>(deltaColor.size()) >= MaxColors) return;
    deltaColor.push_back(index);
    charge += Price;
    ShowCharge();
    SetTheme();
}

void CharacterTheme::AddEyeMouth(int index) {
    if (index < 0) {
        engine::Log().warn("CharacterTheme.AddEyeMouth: index {} below 0 ignored", index);
        return;
    }
    if (index < EyeCount) {
        // Moving the eye from 0 to 3 adds 50, and going on from 3 to 5 adds nothing. The mouth is
        // priced separately in the same way.
        if (index != 0 && deltaEyeMouth[0] == 0) charge += Price;
        deltaEyeMouth[0] = index;
    } else {
        // Mouth numbers start again from 0, so index 18 selects mouth 2.
        const int m = index - EyeCount;
        if (m != 0 && deltaEyeMouth[1] == 0) charge += Price;
        deltaEyeMouth[1] = m;
    }
    ShowCharge();
    SetTheme();
}

void CharacterTheme::SetTheme() {
    ResSnake* res = ResSnake::Ins;
    if (res) {
        if (eye) eye->sprite = res->GetSnakeEye(deltaEyeMouth[0]);
        if (mouth) mouth->sprite = res->GetSnakeMouth(deltaEyeMouth[1]);
    } else {
        engine::Log().warn("CharacterTheme.SetTheme: no resource catalogue; pictures unchanged");
    }
    const size_t n = deltaColor.size();
    for (size_t i = 0; i < bodies.size(); ++i) {
        glm::vec4 c(1.0f);
        // Colours repeat along the body: with three chosen, segment 4 takes the one at index 1.
        // With none chosen, the segments are white.
        if (n > 0 && res) c = res->GetSnakeColor(deltaColor[i % n]);
        bodies[i]->color = c;
    }
    if (btnBuy) btnBuy->GetNode().SetActive(charge > 0);
}

void CharacterTheme::BuyTheme() {
    SnakeSkin skin;
    skin.eye = deltaEyeMouth[0];
    skin.mouth = deltaEyeMouth[1];
    skin.colors = deltaColor;
    skin.nodes = SnakeSkin::Node1();
    StorageSnake::SetCharacter(skin.ToJson());
}

void CharacterTheme::RevokeColor() {
    deltaColor.clear();
    deltaEyeMouth = {0, 0};
    // The price text is not rewritten here, but SetTheme hides the button at 0 and the next
    // accepted pick refreshes it.
    charge = 0;
    if (UITheme* theme = Theme()) {
        for (engine::Toggle* tg : theme->colors)
            if (tg) tg->SetIsOn(false);
    }
    SetTheme();
}

void CharacterTheme::RevokeEyeMouth() { RevokeColor(); }

void CharacterTheme::ShowCharge() {
    if (btnBuy) btnBuy->SetText(std::to_string(charge));
}

// The search begins at the parent, so a node without one has no theme; RevokeColor then leaves the
// toggles alone.
UITheme* CharacterTheme::Theme() const {
    engine::Node* parent = GetNode().Parent();
    return parent ? parent->GetComponentInParent<UITheme>() : nullptr;
}

} // namespace Arvella
