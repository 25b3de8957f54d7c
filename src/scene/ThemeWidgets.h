#pragma once
// The widgets the theme screen and the settings, profile and task dialogs share: their
// colours, pictures, buttons, tabs and the dialogs' panel. Built on LayoutKit.
#include <glm/glm.hpp>

#include <functional>
#include <string>

namespace engine {
class Image;
class Node;
class Toggle;
class ToggleGroup;
} // namespace engine

namespace Arvella {

class UIButton;

namespace ThemeWidgets {

// The kit's colours.
inline constexpr glm::vec4 Ink{0.169f, 0.133f, 0.267f, 1.0f};       // the art's outline plum
inline constexpr glm::vec4 InkSoft{0.36f, 0.31f, 0.45f, 1.0f};      // secondary text on cream
inline constexpr glm::vec4 Gold{1.0f, 0.84f, 0.25f, 1.0f};
inline constexpr glm::vec4 ScreenBg{0.118f, 0.106f, 0.235f, 1.0f};  // deep plum navy
inline constexpr glm::vec4 Outline{0.10f, 0.07f, 0.18f, 0.85f};

// A centred child picture of `size` (its aspect kept unless asked otherwise).
engine::Image* Picture(engine::Node& parent, const std::string& name, const std::string& sprite, glm::vec2 size,
                       glm::vec2 pos = glm::vec2(0.0f), bool preserveAspect = true);

// A nine-slice button with a centred one-line label (and an icon left of it when given);
// the label keeps inside the button and clear of the icon, drawn smaller when too long.
UIButton* MakeButton(engine::Node& parent, const std::string& name, const std::string& skin, glm::vec2 size, glm::vec2 pos,
                     const std::string& text, float fontSize, std::function<void()> onClick,
                     const std::string& icon = {});

// A round icon button.
UIButton* IconButton(engine::Node& parent, const std::string& name, const std::string& icon, float size, glm::vec2 anchor,
                     glm::vec2 pos, std::function<void()> onClick);

// A tab: the "off" look underneath, the toggle's own image is the "on" look.
engine::Toggle* MakeTab(engine::Node& parent, const std::string& name, const std::string& text, glm::vec2 size, glm::vec2 pos,
                        engine::ToggleGroup* group);

engine::ToggleGroup* MakeGroup(engine::Node& owner, const std::string& name, bool allowSwitchOff);

// A check mark in the top-right corner used as a toggle's "on" graphic.
engine::Image* CornerCheck(engine::Node& parent, glm::vec2 cell, float size);

// A level bar of `size` centred at `pos`: the sliced track and, from its left edge, the
// fill, whose width the screen sets. Returns the fill.
engine::Image* LevelBar(engine::Node& parent, const std::string& name, glm::vec2 size, glm::vec2 pos);

// The cream panel of a dialog with its title and close button.
void DialogPanel(engine::Node& root, glm::vec2 size, const std::string& title, std::function<void()> onClose);

} // namespace ThemeWidgets

} // namespace Arvella
