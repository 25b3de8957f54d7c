/*
 * Builds panel pieces from nodes and UI components. Rect and Stretch create a child in the
 * parent's scene, Picture and Label add a component to a node they are given, and the two button
 * builders combine these steps. The returned pointers let the caller adjust the result further.
 */
#include "host/HostUi.h"

#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace Pelora {

// The parent must be non-null and already in a scene, since the child is created through it.
engine::Node* HostUi::Rect(engine::Node* parent, const std::string& name, glm::vec2 anchor, glm::vec2 size,
                           glm::vec2 pos) {
    engine::Node* node = parent->GetScene().CreateNode(name, parent);
    auto* rt = engine::RectTransform::Of(*node);
    rt->SetAnchor(anchor, size);
    rt->anchoredPosition = pos;
    return node;
}

engine::Node* HostUi::Stretch(engine::Node* parent, const std::string& name) {
    engine::Node* node = parent->GetScene().CreateNode(name, parent);
    engine::RectTransform::Of(*node)->StretchToParent();
    return node;
}

engine::Image* HostUi::Picture(engine::Node* node, const std::string& sprite, glm::vec4 color) {
    auto* image = node->AddComponent<engine::Image>();
    image->color = color;
    if (!sprite.empty()) {
        image->sprite = engine::SpriteLibrary::Current().Get(sprite);
        // The lookup result is checked before its border is read, so a missing sprite leaves the
        // image type at its default.
        if (image->sprite && image->sprite->HasBorder()) image->type = engine::ImageType::Sliced;
    }
    return image;
}

engine::Text* HostUi::Label(engine::Node* node, const std::string& text, float size, glm::vec4 color, bool bold) {
    auto* label = node->AddComponent<engine::Text>();
    label->text = text;
    label->fontSize = size;
    label->color = color;
    label->bold = bold;
    // Labels ignore pointer hits, so one lying over a button does not take the click meant for it.
    label->raycastTarget = false;
    return label;
}

engine::Button* HostUi::TextButton(engine::Node* parent, const std::string& name, const std::string& sprite,
                                   const std::string& text, glm::vec2 anchor, glm::vec2 size, glm::vec2 pos,
                                   std::function<void()> onClick) {
    engine::Node* node = Rect(parent, name, anchor, size, pos);
    Picture(node, sprite);
    auto* button = node->AddComponent<engine::Button>();
    // An empty function adds no listener; the caller can still add one through the returned
    // button.
    if (onClick) button->AddClickListener(std::move(onClick));
    engine::Node* labelNode = Stretch(node, "Label");
    engine::RectTransform::Of(*labelNode)->anchoredPosition = {0.0f, 3.0f};
    auto* label = Label(labelNode, text, 32.0f, HostColors::White, true);
    // The ink colour is rebuilt with alpha 0.85 because the shared constant is fully opaque.
    label->outlineColor = glm::vec4(HostColors::Ink.r, HostColors::Ink.g, HostColors::Ink.b, 0.85f);
    label->outlineWidth = 2.5f;
    return button;
}

engine::Button* HostUi::IconButton(engine::Node* parent, const std::string& name, const std::string& sprite,
                                   glm::vec2 anchor, glm::vec2 size, glm::vec2 pos, std::function<void()> onClick) {
    engine::Node* node = Rect(parent, name, anchor, size, pos);
    Picture(node, sprite);
    auto* button = node->AddComponent<engine::Button>();
    if (onClick) button->AddClickListener(std::move(onClick));
    return button;
}

} // namespace Pelora
