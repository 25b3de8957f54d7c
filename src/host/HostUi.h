#pragma once
// Small builders for the desktop host's panels: rectangles, sliced pictures, labels and
// buttons in the game's UI kit (cream panels, plum outline, rounded buttons).
#include <glm/glm.hpp>

#include <functional>
#include <string>

namespace engine {
class Node;
class Image;
class Text;
class Button;
} // namespace engine

namespace Pelora {

namespace HostColors {
inline constexpr glm::vec4 Ink{0.169f, 0.133f, 0.267f, 1.0f};        // #2b2244, the outline colour
inline constexpr glm::vec4 InkSoft{0.392f, 0.341f, 0.49f, 1.0f};     // secondary text on panels
inline constexpr glm::vec4 White{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr glm::vec4 Veil{0.05f, 0.04f, 0.11f, 0.72f};
inline constexpr glm::vec4 Night{0.106f, 0.129f, 0.251f, 1.0f};      // #1b2140
inline constexpr glm::vec4 Gold{1.0f, 0.8f, 0.25f, 1.0f};
inline constexpr glm::vec4 Highlight{1.0f, 0.93f, 0.74f, 1.0f};
} // namespace HostColors

class HostUi {
public:
    HostUi() = delete;

    // A child with a rectangle anchored at `anchor` of the parent (0..1), of `size`, offset by `pos`.
    static engine::Node* Rect(engine::Node* parent, const std::string& name, glm::vec2 anchor, glm::vec2 size,
                              glm::vec2 pos = {0.0f, 0.0f});
    // A child covering the whole parent.
    static engine::Node* Stretch(engine::Node* parent, const std::string& name);
    // The named sprite on the node, sliced when the sprite has a border; a plain colour
    // rectangle when `sprite` is empty.
    static engine::Image* Picture(engine::Node* node, const std::string& sprite, glm::vec4 color = HostColors::White);
    static engine::Text* Label(engine::Node* node, const std::string& text, float size, glm::vec4 color,
                               bool bold = false);
    // A rounded button with a white label; `sprite` picks the colour ("ui/button_green" ...).
    static engine::Button* TextButton(engine::Node* parent, const std::string& name, const std::string& sprite,
                                      const std::string& text, glm::vec2 anchor, glm::vec2 size, glm::vec2 pos,
                                      std::function<void()> onClick);
    // An icon button (the close cross).
    static engine::Button* IconButton(engine::Node* parent, const std::string& name, const std::string& sprite,
                                      glm::vec2 anchor, glm::vec2 size, glm::vec2 pos, std::function<void()> onClick);
};

} // namespace Pelora
