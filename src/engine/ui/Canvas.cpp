/*
 * Keeps a process-wide list of enabled canvases and converts points between canvas units and
 * screen pixels. OnEnable and OnDisable maintain the list, and RootCanvasesInDrawOrder filters and
 * sorts it afresh on each call. ScaleFactor feeds Size and both overlay conversions, so these
 * agree on the same unit. World-space canvases bypass the scale and convert through the main
 * camera and the node's transform.
 */
#include "engine/ui/Canvas.h"

#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/device/Device.h"
#include "engine/render/Camera.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>

namespace engine {
namespace {
std::vector<Canvas*>& Registry() {
    // Holds plain pointers without owning them, so a canvas has to leave through OnDisable before
    // it is destroyed.
    static std::vector<Canvas*> canvases;
    return canvases;
}

glm::vec2 ScreenSize() {
    return {static_cast<float>(Device::ScreenWidth()), static_cast<float>(Device::ScreenHeight())};
}

// Scene order of a node: the root's index, then the sibling index of every node below it.
std::vector<int> HierarchyKey(const Node& node) {
    // Built from the node upwards and then reversed: a node with sibling index 3 under sibling 0
    // under root 2 collects 3, 0, 2 and returns {2, 0, 3}.
    std::vector<int> key;
    const Node* n = &node;
    for (; n->Parent(); n = n->Parent()) key.push_back(n->SiblingIndex());
    const Scene& scene = n->GetScene();
    int rootIndex = 0;
    for (size_t i = 0; i < scene.RootCount(); ++i)
        if (scene.Root(i) == n) rootIndex = static_cast<int>(i);
    key.push_back(rootIndex);
    std::reverse(key.begin(), key.end());
    return key;
}
} // namespace

bool Canvas::IsRootCanvas() const {
    for (const Node* n = GetNode().Parent(); n; n = n->Parent())
        if (n->GetComponent<Canvas>()) return false;
    return true;
}

float Canvas::ScaleFactor() const {
    if (renderMode == CanvasRenderMode::WorldSpace) return 1.0f;
    // A disabled scaler counts as none, which leaves the factor at 1.
    if (const auto* scaler = GetComponent<CanvasScaler>(); scaler && scaler->Enabled()) return scaler->ScaleFactor();
    return 1.0f;
}

glm::vec2 Canvas::Size() const {
    if (renderMode == CanvasRenderMode::WorldSpace) {
        const auto* rt = GetComponent<RectTransform>();
        return rt ? rt->sizeDelta : glm::vec2(0.0f);
    }
    return ScreenSize() / ScaleFactor();
}

glm::vec2 Canvas::CanvasToScreen(glm::vec2 p) const {
    if (renderMode == CanvasRenderMode::WorldSpace) {
        const Camera* camera = Camera::Main();
        if (!camera) return {0.0f, 0.0f};
        return camera->WorldToScreen(glm::vec2(GetNode().TransformPoint(glm::vec3(p, 0.0f))));
    }
    const float scale = ScaleFactor();
    const glm::vec2 screen = ScreenSize();
    // Canvas y points up and screen y down, hence the minus. On a 720x1280 screen at scale 1,
    // (100, 200) maps to (460, 440).
    return {screen.x * 0.5f + p.x * scale, screen.y * 0.5f - p.y * scale};
}

bool Canvas::ScreenToCanvas(glm::vec2 screen, glm::vec2& p) const {
    if (renderMode == CanvasRenderMode::WorldSpace) {
        const Camera* camera = Camera::Main();
        if (!camera) return false;
        p = glm::vec2(GetNode().InverseTransformPoint(glm::vec3(camera->ScreenToWorld(screen), 0.0f)));
        return true;
    }
    const float scale = ScaleFactor();
    // Such a scale cannot be inverted; p is left unwritten, so callers must check the result
    // first.
    if (scale <= 0.0f) return false;
    const glm::vec2 size = ScreenSize();
    p = {(screen.x - size.x * 0.5f) / scale, (size.y * 0.5f - screen.y) / scale};
    return true;
}

void Canvas::OnEnable() { Registry().push_back(this); }

void Canvas::OnDisable() {
    auto& r = Registry();
    r.erase(std::remove(r.begin(), r.end(), this), r.end());
}

std::vector<Canvas*> Canvas::RootCanvasesInDrawOrder(const Scene* scene) {
    struct Entry {
        Canvas* canvas;
        std::vector<int> key;
    };
    std::vector<Entry> entries;
    for (Canvas* c : Registry()) {
        if (scene && &c->GetNode().GetScene() != scene) continue;
        if (!c->IsActiveAndEnabled() || !c->IsRootCanvas()) continue;
        // The key is computed once per canvas here, because building it inside the comparison
        // would repeat the parent walk.
        entries.push_back({c, HierarchyKey(c->GetNode())});
    }
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        if (a.canvas->sortingOrder != b.canvas->sortingOrder) return a.canvas->sortingOrder < b.canvas->sortingOrder;
        // Vectors compare element by element, so {1} sorts before {1, 0} and that before {2}.
        // Canvases from different scenes can have equal keys; the stable sort then keeps their
        // registration order.
        return a.key < b.key;
    });
    std::vector<Canvas*> out;
    out.reserve(entries.size());
    for (const Entry& e : entries) out.push_back(e.canvas);
    return out;
}

} // namespace engine
