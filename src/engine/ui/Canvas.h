#pragma once
// The root of a UI tree. Overlay canvases are drawn over the world, covering the whole
// screen; their size in canvas units is the screen size divided by the scale factor of a
// CanvasScaler on the same node (1 without one). Root canvases are drawn in order of
// sortingOrder, then scene order; inside a canvas, parents before children and siblings in
// order, so later siblings are drawn above earlier ones.
//
// A world-space canvas lives in the world: canvas units are the canvas node's local units
// and it is seen through the main camera. Its rectangle comes from its own RectTransform.
//
// A Canvas below another canvas is only a rectangle of the outer tree (no own sorting).
#include "engine/core/Component.h"

#include <glm/glm.hpp>

#include <vector>

namespace engine {

class Scene;

enum class CanvasRenderMode { ScreenSpaceOverlay, WorldSpace };

class Canvas : public Component {
public:
    CanvasRenderMode renderMode = CanvasRenderMode::ScreenSpaceOverlay;
    int sortingOrder = 0;

    // True when no ancestor carries a Canvas.
    bool IsRootCanvas() const;
    // Canvas units -> screen pixels factor (1 for world-space canvases).
    float ScaleFactor() const;
    // Size of the canvas rectangle in canvas units.
    glm::vec2 Size() const;

    // Canvas space (origin at the canvas pivot, y up) <-> screen pixels (origin top-left, y down).
    glm::vec2 CanvasToScreen(glm::vec2 canvasPoint) const;
    // False when there is no way to map the point (world-space canvas without a camera).
    bool ScreenToCanvas(glm::vec2 screen, glm::vec2& canvasPoint) const;

    void OnEnable() override;
    void OnDisable() override;

    // Enabled root canvases of `scene` (every scene when nullptr) in draw order.
    static std::vector<Canvas*> RootCanvasesInDrawOrder(const Scene* scene = nullptr);
};

} // namespace engine
