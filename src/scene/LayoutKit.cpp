/*
 * Turns short layout calls into nodes, rectangles, images and labels, so that screen builders
 * share one set of defaults. Each helper works on the node it is given and returns the component
 * or node it made, and a caller changes on that result whatever the options do not cover. A label
 * runs through the smaller helpers in turn: child node, then rectangle, then text.
 */
#include "scene/LayoutKit.h"

#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace Arvella::LayoutKit {

const engine::Sprite* Art(const std::string& name) {
    engine::SpriteLibrary& lib = engine::SpriteLibrary::Current();
    return lib.Has(name) ? lib.Get(name) : nullptr;
}

engine::Node* Child(engine::Node& parent, const std::string& name) { return parent.GetScene().CreateNode(name, &parent); }

// The offset is written after the anchor and size. A caller that changes the pivot afterwards has
// to set the position again too, since the position is measured to the pivot.
engine::RectTransform* Place(engine::Node& node, glm::vec2 anchor, glm::vec2 size, glm::vec2 pos) {
    auto* rt = engine::RectTransform::Of(node);
    rt->SetAnchor(anchor, size);
    rt->anchoredPosition = pos;
    return rt;
}

engine::RectTransform* Centre(engine::Node& node, glm::vec2 size, glm::vec2 pos) {
    return Place(node, {0.5f, 0.5f}, size, pos);
}

engine::RectTransform* Stretch(engine::Node& node) {
    auto* rt = engine::RectTransform::Of(node);
    rt->StretchToParent();
    return rt;
}

engine::Image* AddImage(engine::Node& node, const std::string& sprite, const ImageOptions& options) {
    auto* image = node.AddComponent<engine::Image>();
    // A name the library lacks leaves the sprite null; the component is still added and returned,
    // so callers can use the result unchecked.
    image->sprite = Art(sprite);
    image->type = options.sliced ? engine::ImageType::Sliced : engine::ImageType::Simple;
    image->preserveAspect = options.preserveAspect;
    image->raycastTarget = options.raycast;
    image->color = options.color;
    return image;
}

engine::Text* AddText(engine::Node& node, const std::string& text, const TextOptions& options) {
    auto* t = node.AddComponent<engine::Text>();
    t->text = text;
    t->fontSize = options.size;
    t->color = options.color;
    t->alignment = options.align;
    t->bold = options.bold;
    t->wrap = options.wrap;
    t->raycastTarget = options.raycast;
    return t;
}

engine::Text* Label(engine::Node& parent, const std::string& name, const std::string& text, glm::vec2 anchor,
                    glm::vec2 rect, glm::vec2 pos, const TextOptions& options) {
    engine::Node* node = Child(parent, name);
    Place(*node, anchor, rect, pos);
    return AddText(*node, text, options);
}

engine::Text* Outlined(engine::Text* text, glm::vec4 color, float width) {
    text->outlineColor = color;
    text->outlineWidth = width;
    return text;
}

} // namespace Arvella::LayoutKit
