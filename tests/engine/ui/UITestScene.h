#pragma once
// A small UI scene for tests: a 720 x 1280 reference canvas on a chosen screen size and an
// event system, with helpers for boxes placed in canvas units.
#include "engine/core/Scene.h"
#include "engine/device/Device.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

#include <string>
#include <vector>

namespace uitest {

struct UIScene {
    engine::Scene scene;
    engine::Node* canvasNode = nullptr;
    engine::Canvas* canvas = nullptr;
    engine::CanvasScaler* scaler = nullptr;
    engine::EventSystem* events = nullptr;

    explicit UIScene(int width = 720, int height = 1280, float match = 0.0f) {
        engine::Device::SetScreenSize(width, height);
        canvasNode = MakeCanvas("Canvas", 0);
        canvas = canvasNode->GetComponent<engine::Canvas>();
        scaler = canvasNode->GetComponent<engine::CanvasScaler>();
        scaler->matchWidthOrHeight = match;
        events = scene.CreateNode("EventSystem")->AddComponent<engine::EventSystem>();
    }
    ~UIScene() { engine::Device::Reset(); }

    engine::Node* MakeCanvas(const std::string& name, int sortingOrder) {
        engine::Node* n = scene.CreateNode(name);
        engine::RectTransform::Of(*n);
        n->AddComponent<engine::Canvas>()->sortingOrder = sortingOrder;
        n->AddComponent<engine::CanvasScaler>();
        return n;
    }

    // A node with a centred rectangle at `centre` (in the parent's local space) and an image.
    engine::Node* Box(const std::string& name, engine::Node* parent, glm::vec2 centre, glm::vec2 size,
                      bool withImage = true) {
        engine::Node* n = scene.CreateNode(name, parent);
        auto* rt = engine::RectTransform::Of(*n);
        rt->anchoredPosition = centre;
        rt->sizeDelta = size;
        if (withImage) n->AddComponent<engine::Image>();
        return n;
    }

    // Canvas units of the first canvas -> screen pixels.
    glm::vec2 Screen(glm::vec2 canvasPoint) const { return canvas->CanvasToScreen(canvasPoint); }

    void Down(int id, glm::vec2 canvasPoint) { events->PointerDown(id, Screen(canvasPoint)); }
    void Move(int id, glm::vec2 canvasPoint) { events->PointerMove(id, Screen(canvasPoint)); }
    void Up(int id, glm::vec2 canvasPoint) { events->PointerUp(id, Screen(canvasPoint)); }
};

} // namespace uitest
