/*
 * Turns pointer positions into enter, exit, down, up, click and drag calls on UI nodes. Each
 * pointer id has a PointerEventData entry that carries the press, drag and hover targets from
 * PointerDown through PointerMove to PointerUp. Raycast picks the node under the point, and
 * FindEventHandler then climbs from it to the nearest node that handles the event. Handler calls
 * run inside Guard, so a standard exception is logged and the pointer state still gets updated.
 * Back-key listeners are kept in a separate list, independent of the pointers.
 */
#include "engine/ui/EventSystem.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"

#include <algorithm>
#include <exception>

namespace engine {
namespace {
std::vector<EventSystem*>& Systems() {
    // The last entry is the current system; disabling it makes the one enabled before it current
    // again.
    static std::vector<EventSystem*> systems;
    return systems;
}

glm::mat3 LocalToParentOf(const Node& node) {
    if (const auto* rt = node.GetComponent<RectTransform>()) return rt->LocalToParent();
    // A node without a RectTransform still places its children, using the 2D part of its ordinary
    // transform and its z rotation.
    return UIMakeTRS(glm::vec2(node.LocalPosition()), node.LocalEulerAngles().z, glm::vec2(node.LocalScale()));
}

bool GraphicHit(const Node& node, const glm::mat3& localToCanvas, glm::vec2 canvasPoint) {
    bool inverted = false;
    glm::vec2 local{0.0f};
    for (size_t i = 0; i < node.ComponentCount(); ++i) {
        const auto* g = dynamic_cast<const Graphic*>(node.ComponentAt(i));
        if (!g || !g->raycastTarget || !g->IsActiveAndEnabled()) continue;
        if (!inverted) {
            // A collapsed matrix, such as one with a zero scale on an axis, has no inverse, so
            // nothing on this node can be hit.
            if (std::abs(glm::determinant(localToCanvas)) < 1e-12f) return false;
            local = UITransformPoint(glm::inverse(localToCanvas), canvasPoint);
            // The inverse depends on the node alone, so several graphics on one node share a
            // single computation.
            inverted = true;
        }
        // The group check comes last because it walks the ancestors, which is wasted work when the
        // point misses.
        if (g->RaycastLocal(local) && CanvasGroup::AllowsRaycasts(node)) return true;
    }
    return false;
}

// Topmost hit in the subtree: children are drawn after their parent and later siblings after
// earlier ones, so the walk goes backwards and children come before the node itself.
Node* HitSubtree(Node& node, const glm::mat3& parentToCanvas, glm::vec2 canvasPoint, bool isRoot) {
    if (!node.ActiveInHierarchy()) return nullptr;
    // The point is already in the canvas node's local space, so the root contributes no transform
    // of its own. Children are tested even when the point lies outside their parent's rectangle.
    const glm::mat3 m = isRoot ? glm::mat3(1.0f) : parentToCanvas * LocalToParentOf(node);
    for (size_t i = node.ChildCount(); i-- > 0;)
        if (Node* hit = HitSubtree(*node.Child(i), m, canvasPoint, false)) return hit;
    return GraphicHit(node, m, canvasPoint) ? &node : nullptr;
}

template <typename Fn>
void Guard(const char* what, Fn&& fn) {
    // The guard surrounds a whole ExecuteEvent call: when one component throws, the remaining
    // handlers on that node are skipped, but the caller carries on.
    try {
        fn();
    } catch (const std::exception& e) {
        Log().error("EventSystem: {} handler threw: {}", what, e.what());
    }
}
} // namespace

EventSystem* EventSystem::Current() { return Systems().empty() ? nullptr : Systems().back(); }

void EventSystem::OnEnable() { Systems().push_back(this); }

void EventSystem::OnDisable() {
    auto& s = Systems();
    s.erase(std::remove(s.begin(), s.end(), this), s.end());
}

Node* EventSystem::Raycast(glm::vec2 screen) const {
    const auto canvases = Canvas::RootCanvasesInDrawOrder(&GetNode().GetScene());
    // Draw order runs from bottom to top, so the reverse walk tries the topmost canvas first. A
    // canvas that cannot map the point is passed over.
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
        glm::vec2 p;
        if (!(*it)->ScreenToCanvas(screen, p)) continue;
        if (Node* hit = HitSubtree((*it)->GetNode(), glm::mat3(1.0f), p, true)) return hit;
    }
    return nullptr;
}

PointerEventData& EventSystem::Data(int pointerId) {
    // Entries are created on first use and stay after release, so PointerData keeps returning the
    // last state of a known id. Map references also survive later insertions, which lets callers
    // hold one while handlers run.
    auto [it, inserted] = _pointers.try_emplace(pointerId);
    if (inserted) it->second.pointerId = pointerId;
    return it->second;
}

bool EventSystem::IsPointerDown(int pointerId) const {
    auto it = _pointers.find(pointerId);
    return it != _pointers.end() && it->second.pressed;
}

const PointerEventData* EventSystem::PointerData(int pointerId) const {
    auto it = _pointers.find(pointerId);
    return it == _pointers.end() ? nullptr : &it->second;
}

void EventSystem::SetSelected(Node* node) {
    Node* old = _selected.Get();
    if (old == node) return;
    // Stored before the callbacks, so OnDeselect and OnSelect already see the new selection in
    // CurrentSelected.
    _selected = node;
    if (old)
        if (auto* s = old->GetComponent<Selectable>()) s->OnDeselect();
    if (node)
        if (auto* s = node->GetComponent<Selectable>()) s->OnSelect();
}

void EventSystem::UpdateHover(PointerEventData& data, Node* hit) {
    Node* old = data.pointerEnter.Get();
    if (old == hit) return;
    std::vector<Node*> oldChain, newChain;
    for (Node* n = old; n; n = n->Parent()) oldChain.push_back(n);
    for (Node* n = hit; n; n = n->Parent()) newChain.push_back(n);
    auto inChain = [](const std::vector<Node*>& chain, Node* n) {
        return std::find(chain.begin(), chain.end(), n) != chain.end();
    };
    // Updated before any handler runs, so exit and enter handlers both read the new hover node.
    data.pointerEnter = hit;
    for (Node* n : oldChain) {
        // From the first shared ancestor upwards the pointer never left. Moving from A/B/C to
        // A/B/D sends exit to C and enter to D, while A and B hear nothing.
        if (inChain(newChain, n)) break;
        Guard("exit", [&] { ExecuteEvent<IPointerExitHandler>(n, [&](IPointerExitHandler& h) { h.OnPointerExit(data); }); });
    }
    for (Node* n : newChain) {
        if (inChain(oldChain, n)) break;
        Guard("enter",
              [&] { ExecuteEvent<IPointerEnterHandler>(n, [&](IPointerEnterHandler& h) { h.OnPointerEnter(data); }); });
    }
}

void EventSystem::PointerDown(int pointerId, glm::vec2 screen) {
    PointerEventData& d = Data(pointerId);
    if (d.pressed) {
        Log().warn("EventSystem: pointer {} went down twice, releasing the first press", pointerId);
        // Clearing this first makes the forced release send up and end-drag events but no click.
        d.eligibleForClick = false;
        PointerUp(pointerId, d.position);
    }
    d.delta = {0.0f, 0.0f};
    d.position = screen;
    d.pressPosition = screen;
    d.pressed = true;
    d.dragging = false;
    d.eligibleForClick = true;

    Node* hit = Raycast(screen);
    UpdateHover(d, hit);

    // Pressing anything but the selected widget drops the selection.
    Node* selectable = FindEventHandler<Selectable>(hit);
    // This only clears the selection; nothing here selects the pressed widget.
    if (selectable != _selected.Get()) SetSelected(nullptr);

    d.rawPointerPress = hit;
    Node* press = FindEventHandler<IPointerDownHandler>(hit);
    // Set before the handlers run, so they see who took the press.
    d.pointerPress = press ? press : FindEventHandler<IPointerClickHandler>(hit);
    // Looked up apart from the press target, so a button can take the press while a list above it
    // in the tree takes the drag.
    d.pointerDrag = FindEventHandler<IDragHandler>(hit);
    if (press)
        Guard("down", [&] { ExecuteEvent<IPointerDownHandler>(press, [&](IPointerDownHandler& h) { h.OnPointerDown(d); }); });
}

void EventSystem::PointerMove(int pointerId, glm::vec2 screen) {
    PointerEventData& d = Data(pointerId);
    d.delta = screen - d.position;
    d.position = screen;
    // Hover follows the pointer whether or not it is pressed.
    UpdateHover(d, Raycast(screen));
    if (!d.pressed) return;
    Node* drag = d.pointerDrag.Get();
    if (!drag) return;
    if (!d.dragging) {
        // Distance is measured from the press point, not from the last move, so slow movement adds
        // up. With the default 10, a distance of 9.9 does nothing and 10 starts the drag.
        if (glm::length(screen - d.pressPosition) < dragThreshold) return;
        d.dragging = true;
        Guard("begin drag", [&] { ExecuteEvent<IDragHandler>(drag, [&](IDragHandler& h) { h.OnBeginDrag(d); }); });
        // A drag taken by another node (a scrolling list under a button) cancels the press.
        if (Node* press = d.pointerPress.Get(); press && press != drag) {
            // The press target gets its up event now; resetting the handle afterwards keeps
            // PointerUp from sending a second one.
            Guard("up", [&] { ExecuteEvent<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(d); }); });
            d.eligibleForClick = false;
            d.pointerPress.Reset();
        }
    }
    // The move that starts a drag also reaches OnDrag, with the delta of that last step rather
    // than the whole distance from the press.
    if (d.delta != glm::vec2(0.0f))
        Guard("drag", [&] { ExecuteEvent<IDragHandler>(drag, [&](IDragHandler& h) { h.OnDrag(d); }); });
}

void EventSystem::PointerUp(int pointerId, glm::vec2 screen) {
    PointerEventData& d = Data(pointerId);
    d.delta = screen - d.position;
    d.position = screen;
    if (!d.pressed) return; // a release without a press (e.g. pressed before the UI existed)
    Node* hit = Raycast(screen);
    Node* press = d.pointerPress.Get();
    if (press)
        Guard("up", [&] { ExecuteEvent<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(d); }); });
    // The click handler is searched upwards from the release point, so releasing over a plain
    // label inside the pressed button still clicks it.
    if (press && d.eligibleForClick && FindEventHandler<IPointerClickHandler>(hit) == press)
        Guard("click",
              [&] { ExecuteEvent<IPointerClickHandler>(press, [&](IPointerClickHandler& h) { h.OnPointerClick(d); }); });
    if (Node* drag = d.pointerDrag.Get(); drag && d.dragging)
        Guard("end drag", [&] { ExecuteEvent<IDragHandler>(drag, [&](IDragHandler& h) { h.OnEndDrag(d); }); });
    // State is cleared after the handlers, so up, click and end-drag handlers still see pressed
    // and, during a drag, dragging set.
    d.pressed = false;
    d.dragging = false;
    d.eligibleForClick = false;
    d.pointerPress.Reset();
    d.pointerDrag.Reset();
    d.rawPointerPress.Reset();
    // A lifted finger is no longer over anything.
    UpdateHover(d, nullptr);
}

void EventSystem::CancelAllPointers() {
    // The ids are gathered first because PointerUp runs handlers, which may change the pointer map
    // or its pressed flags.
    std::vector<int> ids;
    for (auto& [id, d] : _pointers)
        if (d.pressed) ids.push_back(id);
    for (int id : ids) {
        PointerEventData& d = Data(id);
        d.eligibleForClick = false;
        PointerUp(id, d.position);
    }
}

int EventSystem::AddBackKeyListener(std::function<bool()> listener) {
    // Real ids start at 1, so 0 means nothing was registered and removing 0 has no effect.
    if (!listener) return 0;
    const int id = _nextBackId++;
    _backListeners.push_back({id, std::move(listener)});
    return id;
}

void EventSystem::RemoveBackKeyListener(int id) {
    _backListeners.erase(std::remove_if(_backListeners.begin(), _backListeners.end(),
                                        [id](const BackEntry& e) { return e.id == id; }),
                         _backListeners.end());
}

bool EventSystem::BackKey() {
    // A copy lets listeners add or remove entries while they run. One removed during the walk is
    // still called this time.
    const std::vector<BackEntry> listeners = _backListeners;
    for (auto it = listeners.rbegin(); it != listeners.rend(); ++it) {
        bool consumed = false;
        // A listener that throws leaves consumed false, so the next one gets its turn.
        Guard("back key", [&] { consumed = it->fn(); });
        if (consumed) return true;
    }
    return false;
}

} // namespace engine
