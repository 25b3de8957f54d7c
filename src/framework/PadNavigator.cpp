/*
 * Moves one focus among the selectables on screen and turns A into pointer presses at the focused
 * node's centre. Button and key events arrive through a listener registered in OnEnable, while the
 * stick is polled in Update; both end in Navigate, which gathers its candidates afresh on each
 * call. Focus and Clear keep the event system's selection and the single ring node in step with
 * _focused. Update also drops the focus when the cursor moves, navigation is suspended or the node
 * can no longer be hit.
 */
#include "framework/PadNavigator.h"

#include "framework/UIButton.h"

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"

#include <cmath>
#include <limits>

namespace Arvella {

namespace {

// False, with `out` untouched, for a node that has no RectTransform or sits under no canvas. The
// centre is that of the rect, so an off-centre pivot does not shift it.
bool CentreOf(const engine::Node& node, glm::vec2& out) {
    const auto* rt = node.GetComponent<engine::RectTransform>();
    if (!rt || !rt->RootCanvas()) return false;
    out = rt->LocalPointToScreen(rt->GetRect().Center());
    return true;
}

// Depth first, parents before children; an inactive node cuts off its whole subtree.
void Collect(engine::Node& node, std::vector<engine::Node*>& out) {
    if (!node.ActiveInHierarchy()) return;
    for (size_t i = 0; i < node.ComponentCount(); ++i) {
        auto* s = dynamic_cast<engine::Selectable*>(node.ComponentAt(i));
        if (s && s->IsActiveAndEnabled() && s->IsInteractable()) {
            out.push_back(&node);
            // One entry per node, however many selectables it carries.
            break;
        }
    }
    for (size_t i = 0; i < node.ChildCount(); ++i) Collect(*node.Child(i), out);
}

} // namespace

std::vector<PadNavigator::Candidate> PadNavigator::Candidates() const {
    std::vector<Candidate> out;
    engine::EventSystem* es = engine::EventSystem::Current();
    if (!es) return out;
    std::vector<engine::Node*> nodes;
    for (engine::Canvas* c : engine::Canvas::RootCanvasesInDrawOrder(&GetNode().GetScene())) Collect(c->GetNode(), nodes);
    for (engine::Node* n : nodes) {
        glm::vec2 p;
        if (!CentreOf(*n, p)) continue;
        engine::Node* hit = es->Raycast(p);
        // The hit may be a child such as a label, so descendants count as the node itself. A hit
        // on something else means the centre is covered, and a tap there would go elsewhere.
        if (hit && (hit == n || hit->IsChildOf(n))) out.push_back({n, p});
    }
    return out;
}

// The result points into `all`, so it is valid only as long as that vector lives and is unchanged.
const PadNavigator::Candidate* PadNavigator::First(const std::vector<Candidate>& all) {
    // Nothing focused: the main button of what is on top (a button marked `padDefault`, such
    // as a dialog's main action), else the first in reading order.
    auto earlier = [](const Candidate& a, const Candidate& b) {
        // Centres within a pixel of each other vertically count as one row, where the left one
        // comes first: (100, 101) is earlier than (300, 100.5).
        return a.centre.y < b.centre.y - 1.0f || (std::abs(a.centre.y - b.centre.y) <= 1.0f && a.centre.x < b.centre.x);
    };
    const Candidate* first = nullptr;
    const Candidate* main = nullptr;
    for (const Candidate& c : all) {
        if (!first || earlier(c, *first)) first = &c;
        const auto* button = c.node->GetComponent<UIButton>();
        if (button && button->padDefault && (!main || earlier(c, *main))) main = &c;
    }
    return main ? main : first;
}

// `dir` must not be zero, as it is normalized.
bool PadNavigator::Navigate(glm::vec2 dir) {
    const std::vector<Candidate> all = Candidates();
    if (all.empty()) return false;
    engine::Node* current = _focused.Get();
    glm::vec2 from{0.0f};
    bool have = false;
    for (const Candidate& c : all)
        if (c.node == current) {
            from = c.centre;
            have = true;
        }
    // The old focus may be unset, hidden or covered. This press then only places the focus, and
    // its direction plays no part.
    if (!have) {
        Focus(First(all)->node);
        return true;
    }
    const glm::vec2 d = glm::normalize(dir);
    const Candidate* best = nullptr;
    float bestScore = std::numeric_limits<float>::max();
    for (const Candidate& c : all) {
        if (c.node == current) continue;
        const glm::vec2 v = c.centre - from;
        const float along = glm::dot(v, d);
        // Must lie more than a pixel ahead, which drops nodes behind and, for up or down, those of
        // the same row.
        if (along <= 1.0f) continue;
        // As `d` has length 1, the cross product is the sideways distance in pixels.
        const float across = std::abs(v.x * d.y - v.y * d.x);
        // Sideways distance counts double, to favour what lies straight ahead. Pressing right, a
        // node at offset (100, 0) scores 100 and one at (60, 30) scores 60 + 60 = 120, so the
        // first wins although it is farther away.
        const float score = along + 2.0f * across;
        if (score < bestScore) {
            bestScore = score;
            best = &c;
        }
    }
    if (!best) return false;
    Focus(best->node);
    return true;
}

// The ring is a child of the focused node and moves by changing parent. It is made on first use,
// and again if it has been destroyed.
void PadNavigator::Focus(engine::Node* node) {
    _focused = engine::Handle<engine::Node>(node);
    if (engine::EventSystem* es = engine::EventSystem::Current()) es->SetSelected(node);
    engine::Node* ring = _ring.Get();
    if (!ring || ring->IsDestroyed()) {
        ring = GetNode().GetScene().CreateNode("FocusRing", node);
        auto* image = ring->AddComponent<engine::Image>();
        engine::SpriteLibrary& lib = engine::SpriteLibrary::Current();
        if (lib.Has(RingSprite)) {
            image->sprite = lib.Get(RingSprite);
            image->type = engine::ImageType::Sliced;
        } else {
            image->color = {1.0f, 0.82f, 0.28f, 0.5f};
        }
        // The ring reaches past its button, so it must not catch raycasts meant for a neighbour.
        image->raycastTarget = false;
        _ring = engine::Handle<engine::Node>(ring);
    } else {
        ring->SetParent(node, false);
    }
    auto* rt = engine::RectTransform::Of(*ring);
    rt->StretchToParent();
    // Set after stretching, when sizeDelta adds to the parent's size: a 200 by 80 button gets a
    // 222 by 102 ring.
    rt->sizeDelta = {22.0f, 22.0f}; // a little outside the button
    rt->anchoredPosition = {0.0f, 0.0f};
    ring->SetLocalScale({1.0f, 1.0f, 1.0f});
    ring->SetAsLastSibling();
    ring->SetActive(true);
}

void PadNavigator::Clear() {
    _focused.Reset();
    // Hidden rather than destroyed, so the next Focus can reuse it.
    if (engine::Node* ring = _ring.Get(); ring && !ring->IsDestroyed()) ring->SetActive(false);
    if (engine::EventSystem* es = engine::EventSystem::Current()) es->SetSelected(nullptr);
}

// Returns whether the event was taken here.
bool PadNavigator::OnPad(const engine::DeviceEvent& e) {
    using B = engine::PadButton;
    if (Suspended()) return false;
    engine::EventSystem* es = engine::EventSystem::Current();
    B button = e.button;
    if (e.kind == engine::DeviceEvent::Kind::Key) {
        // The arrow keys move like the D-pad, Return and Space tap like A; not while a name is
        // being typed (those keys are the text's then).
        if (es && es->Devices().TextInputWanted()) return false;
        switch (e.key) {
        case engine::Key::Up: button = B::DpadUp; break;
        case engine::Key::Down: button = B::DpadDown; break;
        case engine::Key::Left: button = B::DpadLeft; break;
        case engine::Key::Right: button = B::DpadRight; break;
        case engine::Key::Return:
        case engine::Key::Space: button = B::A; break;
        default: return false;
        }
    } else if (e.kind != engine::DeviceEvent::Kind::PadButton) {
        return false;
    }
    switch (button) {
    // Only the press moves, but the release is taken too, and so is a press that finds nothing in
    // its direction.
    case B::DpadUp: return e.down ? (Navigate({0.0f, -1.0f}), true) : true;
    case B::DpadDown: return e.down ? (Navigate({0.0f, 1.0f}), true) : true;
    case B::DpadLeft: return e.down ? (Navigate({-1.0f, 0.0f}), true) : true;
    case B::DpadRight: return e.down ? (Navigate({1.0f, 0.0f}), true) : true;
    case B::A: {
        if (!es) return false;
        if (e.down) {
            engine::Node* n = _focused.Get();
            glm::vec2 p;
            if (!n || !n->ActiveInHierarchy() || !CentreOf(*n, p)) return false;
            es->PointerDown(PadPointer, p);
            _pressed = engine::Handle<engine::Node>(n);
            return true;
        }
        // Only a release whose press put this pointer down is taken.
        if (!es->IsPointerDown(PadPointer)) return false;
        const engine::PointerEventData* d = es->PointerData(PadPointer);
        // Uses the pointer's own position, not the focus, which may have moved while A was held.
        es->PointerUp(PadPointer, d ? d->position : glm::vec2(0.0f));
        _pressed.Reset();
        return true;
    }
    default: return false;
    }
}

void PadNavigator::OnEnable() {
    engine::EventSystem* es = engine::EventSystem::Current();
    if (!es) return;
    // The listener holds a handle instead of `this`, so a call that comes after the component is
    // gone does nothing.
    engine::Handle<PadNavigator> self(this);
    _listener = es->Devices().AddListener([self](const engine::DeviceEvent& e) {
        PadNavigator* n = self.Get();
        return n && n->OnPad(e);
    });
    // Asked before the other listeners (the pause's Start is not taken here).
}

void PadNavigator::OnDisable() {
    if (engine::EventSystem* es = engine::EventSystem::Current()) es->Devices().RemoveListener(_listener);
    _listener = 0;
}

void PadNavigator::Update() {
    engine::EventSystem* es = engine::EventSystem::Current();
    if (!es) return;
    const engine::InputDevices& dev = es->Devices();
    // The mouse took over: no ring.
    if (dev.CursorMoves() != _cursorMoves) {
        _cursorMoves = dev.CursorMoves();
        if (_focused.Get()) Clear();
    }
    if (Suspended()) {
        if (_focused.Get()) Clear();
        // With the direction forgotten, a stick still held when the suspension ends counts as a
        // new push.
        _stickDir = glm::vec2(0.0f);
        return;
    }
    // A flick of the stick moves like the D-pad: once per push past StickFlick.
    const glm::vec2 s = dev.Stick();
    glm::vec2 dir{0.0f};
    // The longer axis wins, and a tie goes to the vertical: (0.5, -0.5) has length 0.71, passes
    // the threshold and gives up.
    if (glm::length(s) >= StickFlick) dir = std::abs(s.x) > std::abs(s.y) ? glm::vec2(s.x > 0 ? 1 : -1, 0) : glm::vec2(0, s.y > 0 ? 1 : -1);
    // A held stick moves once; it must fall below StickFlick or change direction to move again.
    if (dir != glm::vec2(0.0f) && dir != _stickDir) Navigate(dir);
    _stickDir = dir;
    // A focused button that went away or is covered now loses the ring.
    if (engine::Node* f = _focused.Get()) {
        glm::vec2 p;
        // The same test as in Candidates, so the focus stays only where Navigate could still put
        // it.
        engine::Node* hit = f->ActiveInHierarchy() && CentreOf(*f, p) ? es->Raycast(p) : nullptr;
        if (!hit || (hit != f && !hit->IsChildOf(f))) Clear();
    }
}

} // namespace Arvella
