#pragma once
// Placement of a UI node inside its parent's rectangle: anchors, pivot, anchored position
// and size delta, as in the usual retained-mode UI model.
//
// Coordinate spaces:
//  - a UI node's local space has its origin at its pivot, x right, y up, in canvas units;
//  - canvas space is the local space of the root canvas (origin at the screen centre for an
//    overlay canvas).
// The pivot of a node sits, in its parent's local space, at
//   anchor reference point + anchoredPosition + the node's local position (x, y),
// and the node's local rotation (about z) and scale (x, y) turn and scale its rectangle about
// the pivot, so tweens of position, scale and rotation move the drawn rectangle and its hit area.
#include "engine/core/Component.h"

#include <glm/glm.hpp>

#include <array>

namespace engine {

class Canvas;

struct UIRect {
    glm::vec2 min{0.0f};
    glm::vec2 max{0.0f};

    glm::vec2 Size() const { return max - min; }
    glm::vec2 Center() const { return (min + max) * 0.5f; }
    float Width() const { return max.x - min.x; }
    float Height() const { return max.y - min.y; }
    // Edges included.
    bool Contains(glm::vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
    // A point from normalised coordinates (0,0 = min corner, 1,1 = max corner).
    glm::vec2 PointAt(glm::vec2 normalized) const { return min + normalized * Size(); }
};

enum class RectAxis { Horizontal = 0, Vertical = 1 };

class RectTransform : public Component {
public:
    glm::vec2 anchorMin{0.5f, 0.5f};
    glm::vec2 anchorMax{0.5f, 0.5f};
    glm::vec2 pivot{0.5f, 0.5f};
    glm::vec2 anchoredPosition{0.0f};
    glm::vec2 sizeDelta{100.0f, 100.0f};

    // The node's RectTransform, added when missing.
    static RectTransform* Of(Node& node);

    // Stretches over the whole parent rectangle (anchors 0..1, no size delta, centred).
    void StretchToParent();
    // Anchors and pivot at the same point, with a fixed size.
    void SetAnchor(glm::vec2 anchor, glm::vec2 size);

    // The rectangle in the node's own local space (origin at the pivot).
    UIRect GetRect() const;
    glm::vec2 Size() const { return GetRect().Size(); }
    // Sets the size along an axis, keeping the anchors (sizeDelta is adjusted for them).
    void SetSizeWithCurrentAnchors(RectAxis axis, float size);
    void SetSize(glm::vec2 size);

    // The pivot's position in the parent's local space.
    glm::vec2 PivotInParent() const;
    // Own local space -> parent's local space (2D affine).
    glm::mat3 LocalToParent() const;
    // Own local space -> canvas space.
    glm::mat3 LocalToCanvas() const;
    // The four corners in canvas space: bottom-left, top-left, top-right, bottom-right.
    std::array<glm::vec2, 4> GetWorldCorners() const;
    // Axis-aligned bounds of the corners in canvas space.
    UIRect GetWorldRect() const;

    // The root canvas this node is drawn on, or nullptr when it is not under one.
    Canvas* RootCanvas() const;

    // Screen pixels (origin top-left, y down) -> the node's local space. False when the node
    // is not under a canvas or its rectangle is collapsed (zero scale).
    bool ScreenPointToLocalPoint(glm::vec2 screen, glm::vec2& local) const;
    // Local space -> screen pixels ((0, 0) when not under a canvas).
    glm::vec2 LocalPointToScreen(glm::vec2 local) const;
    // True when the screen point falls inside the (turned, scaled) rectangle.
    bool ContainsScreenPoint(glm::vec2 screen) const;

    // Helper of the same form for callers that hold a possibly missing rectangle.
    static bool ScreenPointToLocalPointInRectangle(const RectTransform* rect, glm::vec2 screen, glm::vec2& local);

private:
    // The parent's rectangle in the parent's local space (empty at the origin without one).
    UIRect ParentRect() const;
    const Canvas* OwnRootCanvas() const;
};

// 2D affine helpers shared by the UI code and the renderer.
glm::mat3 UIMakeTRS(glm::vec2 translation, float degreesZ, glm::vec2 scale);
glm::vec2 UITransformPoint(const glm::mat3& m, glm::vec2 p);

} // namespace engine
