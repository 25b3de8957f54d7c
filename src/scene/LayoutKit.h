#pragma once
// The builders every layout file of the scene uses: pictures from the sprite library, child
// nodes placed by anchor, images and labels with one set of defaults, and the UI kit's
// colours. Each option is named where it is used (designated initialisers), so a layout
// says what it differs in:
//
//   AddImage(node, "ui/panel", {.sliced = true, .raycast = true});
//   Label(parent, "TxtTitle", "Settings", Mid, {400.0f, 60.0f}, {0.0f, 10.0f}, {.size = 44.0f, .bold = true});
//
// Defaults: an image is simple (not sliced), stretched (no preserved aspect), white and takes
// no touches; a label is centred, regular, one line (no wrapping), 28 units, white, and takes
// no touches.
#include "engine/ui/Text.h"

#include <glm/glm.hpp>

#include <string>

namespace engine {
class Image;
class Node;
class RectTransform;
struct Sprite;
} // namespace engine

namespace Arvella::LayoutKit {

inline constexpr glm::vec4 White{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr glm::vec2 Mid{0.5f, 0.5f}; // the centre of the parent, as an anchor

// The picture of that name in the sprite library, or null when there is none.
const engine::Sprite* Art(const std::string& name);

// A new child node of `parent`.
engine::Node* Child(engine::Node& parent, const std::string& name);

// Gives the node a rectangle of `size` at `anchor` of its parent (0..1 on each axis; the
// pivot sits at the anchor), shifted by `pos`.
engine::RectTransform* Place(engine::Node& node, glm::vec2 anchor, glm::vec2 size, glm::vec2 pos = glm::vec2(0.0f));
// The same at the parent's centre.
engine::RectTransform* Centre(engine::Node& node, glm::vec2 size, glm::vec2 pos = glm::vec2(0.0f));
// A rectangle that fills its parent.
engine::RectTransform* Stretch(engine::Node& node);

struct ImageOptions {
    bool sliced = false;         // nine-slice by the sprite's border
    bool preserveAspect = false; // the largest centred part with the sprite's aspect ratio
    bool raycast = false;        // takes touches
    glm::vec4 color = White;
};
// An image of the named picture (none when the library has no such picture).
engine::Image* AddImage(engine::Node& node, const std::string& sprite, const ImageOptions& options = {});

struct TextOptions {
    float size = 28.0f;
    glm::vec4 color = White;
    engine::TextAnchor align = engine::TextAnchor::MiddleCenter;
    bool bold = false;
    bool wrap = false;
    bool raycast = false;
};
engine::Text* AddText(engine::Node& node, const std::string& text, const TextOptions& options = {});
// A child label in a rectangle of `rect` at `anchor` of the parent, shifted by `pos`.
engine::Text* Label(engine::Node& parent, const std::string& name, const std::string& text, glm::vec2 anchor,
                    glm::vec2 rect, glm::vec2 pos, const TextOptions& options = {});

// Draws an outline of `color` and `width` canvas units around the label's glyphs.
engine::Text* Outlined(engine::Text* text, glm::vec4 color, float width = 2.0f);

} // namespace Arvella::LayoutKit
