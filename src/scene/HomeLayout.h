#pragma once
// The home screen as code: the player card (picture, nickname, level and its bar), the coin
// balance, the title, the two mode buttons, the side buttons with their icons, the sign-in
// marker, the place of the chest widget and the wandering demo snake behind it all.
// Also the small builders of the front end's screens and dialogs.
#include <glm/glm.hpp>

#include <functional>
#include <string>

namespace engine {
class Image;
class Node;
class Text;
} // namespace engine

namespace Arvella {

class UIButton;
class UIHome;

// Builders in the game's UI kit (plum outline, cream panels, rounded buttons).
namespace FrontUi {

inline constexpr glm::vec4 Ink{0.169f, 0.133f, 0.267f, 1.0f}; // #2b2244
inline constexpr glm::vec4 InkSoft{0.392f, 0.341f, 0.49f, 1.0f};
inline constexpr glm::vec4 White{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr glm::vec4 Gold{1.0f, 0.82f, 0.28f, 1.0f};

// A child anchored at `anchor` of the parent (0..1), of `size`, its centre offset by `pos`.
engine::Node* Rect(engine::Node* parent, const std::string& name, glm::vec2 anchor, glm::vec2 size,
                   glm::vec2 pos = {0.0f, 0.0f});
engine::Node* Stretch(engine::Node* parent, const std::string& name);
// The named sprite (sliced when it has a border); a plain colour without a sprite name.
engine::Image* Picture(engine::Node* node, const std::string& sprite, glm::vec4 color = White);
// A label that never takes touches. `outline` draws the ink outline (for text on pictures).
engine::Text* Label(engine::Node* node, const std::string& text, float size, glm::vec4 color, bool bold = false,
                    bool outline = false);
// A child label filling a rectangle.
engine::Text* LabelAt(engine::Node* parent, const std::string& name, glm::vec2 anchor, glm::vec2 size, glm::vec2 pos,
                      const std::string& text, float fontSize, glm::vec4 color, bool bold = false,
                      bool outline = false);
// A rounded button (`sprite` picks the colour) with a white outlined label and, when
// `iconSprite` is given, an icon at its left. The label keeps to one line beside the icon,
// inside the button's edges, and a caption too long for that is drawn smaller.
UIButton* TextButton(engine::Node* parent, const std::string& name, const std::string& sprite,
                     const std::string& text, glm::vec2 anchor, glm::vec2 size, glm::vec2 pos,
                     std::function<void()> onClick, const std::string& iconSprite = {});
// A picture button with a caption under it (captions may be empty).
UIButton* IconButton(engine::Node* parent, const std::string& name, const std::string& sprite, glm::vec2 anchor,
                     glm::vec2 size, glm::vec2 pos, std::function<void()> onClick, const std::string& caption = {});
// A dialog panel root: centred, of `size`, on the cream panel, swallowing its own touches.
void DialogPanel(engine::Node& root, glm::vec2 size);

} // namespace FrontUi

class HomeLayout {
public:
    HomeLayout() = delete;

    // Builds the home screen under `canvas` (a node named "Home") and returns its UIHome.
    // Buttons whose dialog the home screen has not been given (UIHome::dialogs) and the
    // theme button without a theme screen are hidden; call after setting those.
    static UIHome* Build(engine::Node* canvas);
    // Shows or hides the buttons by what the home screen can open now.
    static void SyncButtons(UIHome& home, bool themeAvailable);
};

} // namespace Arvella
