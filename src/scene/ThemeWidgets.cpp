/*
 * Assembles small UI pieces out of LayoutKit's helpers: a child node is made under a given parent,
 * sized and placed, given a sprite, and then given the component that makes it interactive. Nodes
 * hang from the parent passed in, and the returned pointer lets the caller wire up or adjust the
 * piece afterwards. The functions keep no state of their own; click handlers are moved into the
 * buttons they serve. The larger pieces reuse the smaller ones, so a change to the plain picture
 * or the icon button also shows in buttons, check marks and dialog panels.
 */
#include "scene/ThemeWidgets.h"

#include "engine/core/Node.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "framework/UIButton.h"
#include "scene/LayoutKit.h"

namespace Arvella::ThemeWidgets {

using namespace LayoutKit;
using engine::Node;
using engine::TextAnchor;

engine::Image* Picture(Node& parent, const std::string& name, const std::string& sprite, glm::vec2 size,
                       glm::vec2 pos, bool preserveAspect) {
    Node* node = Child(parent, name);
    Centre(*node, size, pos);
    engine::Image* image = AddImage(*node, sprite);
    image->preserveAspect = preserveAspect;
    return image;
}

// A nine-slice button with a centred label (and an icon left of it when given).
UIButton* MakeButton(Node& parent, const std::string& name, const std::string& skin, glm::vec2 size, glm::vec2 pos,
                     const std::string& text, float fontSize, std::function<void()> onClick,
                     const std::string& icon) {
    Node* node = Child(parent, name);
    Centre(*node, size, pos);
    AddImage(*node, skin, {.sliced = true, .raycast = true});
    auto* button = node->AddComponent<UIButton>();
    button->AddClickListener(std::move(onClick));
    // The caption keeps to one line inside the button's edges and right of the icon; a
    // longer one is drawn smaller.
    float left = 12.0f;
    const float right = 12.0f;
    if (!icon.empty()) {
        const float iconSize = size.y * 0.62f;
        // Positions are measured from the button's centre, so the left edge is at -size.x / 2. For
        // a 300 x 100 button the icon is 62 wide and centred at -150 + 18 + 31 = -101; `left`
        // becomes 84, the label 204 wide and centred at -150 + 84 + 102 = 36.
        engine::Image* ico = Picture(*node, "Icon", icon, {iconSize, iconSize}, {-size.x * 0.5f + 18.0f + iconSize * 0.5f, 2.0f});
        button->icon = &ico->GetNode();
        left = 18.0f + iconSize + 4.0f;
    }
    // An icon with an empty text still gets a label, so button->label is set for a caption filled
    // in later. With neither text nor icon no label is made here.
    if (!text.empty() || !icon.empty()) {
        const float width = size.x - left - right;
        engine::Text* label = Outlined(Label(*node, "TxtLabel", text, Mid, {width, size.y}, {-size.x * 0.5f + left + width * 0.5f, 3.0f},
                                             {.size = fontSize, .color = White, .bold = true, .wrap = false}),
                                       Outline);
        label->shrinkToFit = true;
        button->label = label;
    }
    return button;
}

// A round icon button.
UIButton* IconButton(Node& parent, const std::string& name, const std::string& icon, float size, glm::vec2 anchor,
                     glm::vec2 pos, std::function<void()> onClick) {
    Node* node = Child(parent, name);
    Place(*node, anchor, {size, size}, pos);
    engine::Image* image = AddImage(*node, icon, {.raycast = true});
    image->preserveAspect = true;
    auto* button = node->AddComponent<UIButton>();
    button->AddClickListener(std::move(onClick));
    return button;
}

// A tab: the "off" look underneath, the toggle's own image is the "on" look.
engine::Toggle* MakeTab(Node& parent, const std::string& name, const std::string& text, glm::vec2 size, glm::vec2 pos,
                        engine::ToggleGroup* group) {
    Node* holder = Child(parent, name + "Bg");
    Centre(*holder, size, pos);
    AddImage(*holder, "ui/tab_off", {.sliced = true});
    Node* node = Child(*holder, name);
    // The toggle fills its holder, so its "on" image covers the "off" image exactly.
    engine::RectTransform::Of(*node)->StretchToParent();
    AddImage(*node, "ui/tab_on", {.sliced = true, .raycast = true});
    engine::Image* on = node->GetComponent<engine::Image>();
    auto* toggle = node->AddComponent<engine::Toggle>();
    toggle->transition = engine::SelectableTransition::None;
    // With no transition and no fade, switching the graphic is the whole visual change, and it
    // happens at once.
    toggle->graphic = on; // the "off" look shows through while off
    toggle->graphicFadeDuration = 0.0f;
    Outlined(Label(*node, "TxtLabel", text, Mid, size, {0.0f, 3.0f}, {.size = 28.0f, .color = White, .bold = true}), Outline);
    toggle->SetGroup(group);
    return toggle;
}

engine::ToggleGroup* MakeGroup(Node& owner, const std::string& name, bool allowSwitchOff) {
    Node* node = Child(owner, name);
    auto* group = node->AddComponent<engine::ToggleGroup>();
    group->allowSwitchOff = allowSwitchOff;
    return group;
}

// A check mark in the top-right corner used as a toggle's "on" graphic.
engine::Image* CornerCheck(Node& parent, glm::vec2 cell, float size) {
    // The centre sits 0.35 of the check's size inside the corner, so the mark hangs over the edge
    // by 0.15 of it: in a 100 x 100 cell a check of 40 is centred at (36, 36) and reaches 56.
    return Picture(parent, "Check", "ui/check_on", {size, size}, {cell.x * 0.5f - size * 0.35f, cell.y * 0.5f - size * 0.35f});
}

engine::Image* LevelBar(Node& parent, const std::string& name, glm::vec2 size, glm::vec2 pos) {
    Node* bar = Child(parent, name);
    Centre(*bar, size, pos);
    AddImage(*bar, "ui/level_bar_bg", {.sliced = true});
    Node* fill = Child(*bar, "Progress");
    // The fill starts with no width, so the bar reads as empty until a width is set.
    Place(*fill, {0.0f, 0.5f}, {0.0f, size.y});
    return AddImage(*fill, "ui/level_bar_fill", {.sliced = true});
}

// The cream panel of a dialog with its title and close button.
void DialogPanel(Node& root, glm::vec2 size, const std::string& title, std::function<void()> onClose) {
    Centre(root, size);
    // The panel takes touches itself, so a tap between its widgets stops here.
    AddImage(root, "ui/panel", {.sliced = true, .raycast = true});
    // The title leaves 100 units free on both sides, which keeps it centred.
    Label(root, "TxtTitle", title, Mid, {size.x - 200.0f, 64.0f}, {0.0f, size.y * 0.5f - 66.0f}, {.size = 44.0f, .color = Ink, .bold = true});
    IconButton(root, "BtnClose", "ui/icons/close", 72.0f, {1.0f, 1.0f}, {-44.0f, -44.0f}, std::move(onClose));
}

} // namespace Arvella::ThemeWidgets
