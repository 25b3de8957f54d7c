/*
 * Works out rectangles and matrices afresh on each call from the public fields, so nothing has to
 * be marked stale after a change. Sizes come down from the root canvas: GetRect asks ParentRect,
 * which asks the parent's GetRect, and so on up. Positions go the other way, by multiplying each
 * node's matrix up to the canvas. Screen queries let the canvas convert the point first and then
 * apply the inverse of that product.
 */
#include "engine/ui/RectTransform.h"

#include "engine/core/Node.h"
#include "engine/ui/Canvas.h"

#include <cmath>

namespace engine {

// Scales first, then turns, then moves. With scale (2, 1), 90 degrees and translation (10, 0), the
// point (1, 0) becomes (2, 0), then (0, 2), then (10, 2).
glm::mat3 UIMakeTRS(glm::vec2 translation, float degreesZ, glm::vec2 scale) {
    const float r = glm::radians(degreesZ);
    const float c = std::cos(r), s = std::sin(r);
    // Column-major: columns are the images of the x axis, the y axis and the origin.
    return glm::mat3(glm::vec3(c * scale.x, s * scale.x, 0.0f), glm::vec3(-s * scale.y, c * scale.y, 0.0f),
                     glm::vec3(translation, 1.0f));
}

glm::vec2 UITransformPoint(const glm::mat3& m, glm::vec2 p) { return glm::vec2(m * glm::vec3(p, 1.0f)); }

namespace {
// A node that carries a root canvas ends the chain of UI transforms.
const Canvas* RootCanvasOn(const Node& node) {
    // A nested canvas that is not a root does not end the chain.
    const Canvas* canvas = node.GetComponent<Canvas>();
    return canvas && canvas->IsRootCanvas() ? canvas : nullptr;
}

glm::mat3 NodeLocalToParent(const Node& node) {
    if (const auto* rt = node.GetComponent<RectTransform>()) return rt->LocalToParent();
    // A plain node between UI nodes still moves, turns and scales what is below it, but has no
    // anchors to apply.
    return UIMakeTRS(glm::vec2(node.LocalPosition()), node.LocalEulerAngles().z, glm::vec2(node.LocalScale()));
}

glm::mat3 NodeLocalToCanvas(const Node& node) {
    glm::mat3 m(1.0f);
    // Each ancestor is multiplied on the left, so the node's own transform applies first. The loop
    // stops before the root canvas node, whose own transform is therefore left out.
    for (const Node* n = &node; n && !RootCanvasOn(*n); n = n->Parent()) m = NodeLocalToParent(*n) * m;
    return m;
}
} // namespace

RectTransform* RectTransform::Of(Node& node) {
    if (auto* rt = node.GetComponent<RectTransform>()) return rt;
    return node.AddComponent<RectTransform>();
}

void RectTransform::StretchToParent() {
    anchorMin = {0.0f, 0.0f};
    anchorMax = {1.0f, 1.0f};
    pivot = {0.5f, 0.5f};
    anchoredPosition = {0.0f, 0.0f};
    sizeDelta = {0.0f, 0.0f};
}

void RectTransform::SetAnchor(glm::vec2 anchor, glm::vec2 size) {
    // Sharing one point keeps the rectangle inside the parent's matching corner or edge: (1, 1)
    // puts its top-right corner on the parent's. anchoredPosition is not reset and still shifts
    // it.
    anchorMin = anchorMax = pivot = anchor;
    sizeDelta = size;
}

const Canvas* RectTransform::OwnRootCanvas() const { return RootCanvasOn(GetNode()); }

UIRect RectTransform::ParentRect() const {
    const Node* parent = GetNode().Parent();
    if (!parent) return {};
    if (const auto* rt = parent->GetComponent<RectTransform>()) return rt->GetRect();
    if (const Canvas* canvas = RootCanvasOn(*parent)) {
        const glm::vec2 size = canvas->Size();
        return {-size * 0.5f, size * 0.5f};
    }
    // A parent with neither a rectangle nor a root canvas counts as zero-sized, so the anchors all
    // fall on its origin and sizeDelta alone gives the size.
    return {};
}

UIRect RectTransform::GetRect() const {
    if (const Canvas* canvas = OwnRootCanvas()) {
        // An overlay root takes its size from the canvas, centred on the origin, and ignores its
        // own pivot and sizeDelta. Other root canvases use those two but no anchors.
        if (canvas->renderMode == CanvasRenderMode::ScreenSpaceOverlay) {
            const glm::vec2 size = canvas->Size();
            return {-size * 0.5f, size * 0.5f};
        }
        return {-pivot * sizeDelta, (glm::vec2(1.0f) - pivot) * sizeDelta};
    }
    const glm::vec2 parentSize = ParentRect().Size();
    // For a parent 400 wide, anchors 0.25 to 0.75 and sizeDelta 20, the width is 200 + 20 = 220;
    // with pivot 0.5 it spans -110 to 110.
    const glm::vec2 size = (anchorMax - anchorMin) * parentSize + sizeDelta;
    return {-pivot * size, (glm::vec2(1.0f) - pivot) * size};
}

void RectTransform::SetSizeWithCurrentAnchors(RectAxis axis, float size) {
    const int i = static_cast<int>(axis);
    const glm::vec2 parentSize = ParentRect().Size();
    // Solves the size formula of GetRect for sizeDelta: a width of 300 with an anchored span of
    // 200 stores 100. It holds for the parent's present size; a stretched node changes again when
    // the parent does.
    sizeDelta[i] = size - (anchorMax[i] - anchorMin[i]) * parentSize[i];
}

void RectTransform::SetSize(glm::vec2 size) {
    SetSizeWithCurrentAnchors(RectAxis::Horizontal, size.x);
    SetSizeWithCurrentAnchors(RectAxis::Vertical, size.y);
}

glm::vec2 RectTransform::PivotInParent() const {
    const UIRect parent = ParentRect();
    const glm::vec2 minPos = parent.PointAt(anchorMin);
    const glm::vec2 maxPos = parent.PointAt(anchorMax);
    // The pivot also picks the point between the anchors. With anchors at x -100 and 100, pivot 0
    // measures from -100 and pivot 0.5 from 0.
    const glm::vec2 reference = minPos + (maxPos - minPos) * pivot;
    return reference + anchoredPosition + glm::vec2(GetNode().LocalPosition());
}

glm::mat3 RectTransform::LocalToParent() const {
    // The root canvas node's local space is canvas space itself.
    if (OwnRootCanvas()) return glm::mat3(1.0f);
    const Node& n = GetNode();
    return UIMakeTRS(PivotInParent(), n.LocalEulerAngles().z, glm::vec2(n.LocalScale()));
}

glm::mat3 RectTransform::LocalToCanvas() const { return NodeLocalToCanvas(GetNode()); }

std::array<glm::vec2, 4> RectTransform::GetWorldCorners() const {
    const UIRect r = GetRect();
    const glm::mat3 m = LocalToCanvas();
    return {UITransformPoint(m, r.min), UITransformPoint(m, {r.min.x, r.max.y}), UITransformPoint(m, r.max),
            UITransformPoint(m, {r.max.x, r.min.y})};
}

UIRect RectTransform::GetWorldRect() const {
    const auto corners = GetWorldCorners();
    // Starts from a real corner; starting from zero would stretch the bounds to include the canvas
    // origin.
    UIRect out{corners[0], corners[0]};
    for (const glm::vec2& c : corners) {
        out.min = glm::min(out.min, c);
        out.max = glm::max(out.max, c);
    }
    return out;
}

Canvas* RectTransform::RootCanvas() const {
    Canvas* found = nullptr;
    // Keeps going after a match, so the topmost canvas wins over nested ones.
    for (const Node* n = &GetNode(); n; n = n->Parent())
        if (auto* c = n->GetComponent<Canvas>()) found = c;
    return found;
}

bool RectTransform::ScreenPointToLocalPoint(glm::vec2 screen, glm::vec2& local) const {
    const Canvas* canvas = RootCanvas();
    if (!canvas) return false;
    glm::vec2 canvasPoint;
    if (!canvas->ScreenToCanvas(screen, canvasPoint)) return false;
    const glm::mat3 m = LocalToCanvas();
    // A zero scale on either axis, here or on an ancestor below the canvas, makes the determinant
    // 0 and the matrix impossible to invert. `local` is left unwritten.
    if (std::abs(glm::determinant(m)) < 1e-12f) return false;
    local = UITransformPoint(glm::inverse(m), canvasPoint);
    return true;
}

glm::vec2 RectTransform::LocalPointToScreen(glm::vec2 local) const {
    const Canvas* canvas = RootCanvas();
    if (!canvas) return {0.0f, 0.0f};
    return canvas->CanvasToScreen(UITransformPoint(LocalToCanvas(), local));
}

bool RectTransform::ContainsScreenPoint(glm::vec2 screen) const {
    glm::vec2 local;
    // Testing in local space makes the hit area follow the turned rectangle rather than its larger
    // axis-aligned bounds.
    return ScreenPointToLocalPoint(screen, local) && GetRect().Contains(local);
}

bool RectTransform::ScreenPointToLocalPointInRectangle(const RectTransform* rect, glm::vec2 screen, glm::vec2& local) {
    return rect && rect->ScreenPointToLocalPoint(screen, local);
}

} // namespace engine
