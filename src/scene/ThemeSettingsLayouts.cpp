/*
 * Builds the theme screen and the settings, profile and task dialogs as node trees in code. Small
 * helpers create a child node, place it and add an image, text, button or toggle; the larger
 * builders combine them and store the parts that change later in components such as UITheme,
 * SettingDlg and OwnInfoDlg. Clicks and toggles reach those components through handles that are
 * looked up when the event fires. BuildThemeScreen makes its own root, while the dialog builders
 * fill a root passed to them and are tied to template names by RegisterThemeSettingsTemplates.
 * Tabs are selected before their listeners are attached, so that selection triggers no handler.
 */
#include "scene/ThemeSettingsLayouts.h"

#include "framework/TextEntry.h"

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "framework/UIAtlas.h"
#include "framework/UIButton.h"
#include "frontend/CharacterTheme.h"
#include "frontend/OwnInfoDlg.h"
#include "frontend/ResSnake.h"
#include "frontend/SettingDlg.h"
#include "frontend/TaskDlg.h"
#include "frontend/ThemeBotItem.h"
#include "frontend/UITheme.h"
#include "framework/FoodId.h"

#include <fmt/format.h>

#include <array>
#include <functional>
#include <string>

namespace Arvella {

namespace {

using engine::Node;
using engine::TextAnchor;

// The UI kit's colours.
constexpr glm::vec4 Ink{0.169f, 0.133f, 0.267f, 1.0f};       // the art's outline plum
// Meant for the light panels; texts on dark panels use White or Gold, mostly with an outline.
constexpr glm::vec4 InkSoft{0.36f, 0.31f, 0.45f, 1.0f};      // secondary text on cream
constexpr glm::vec4 White{1.0f};
constexpr glm::vec4 Gold{1.0f, 0.84f, 0.25f, 1.0f};
constexpr glm::vec4 ScreenBg{0.118f, 0.106f, 0.235f, 1.0f};  // deep plum navy
// Slightly transparent, and applied to a text only through Outlined.
constexpr glm::vec4 Outline{0.10f, 0.07f, 0.18f, 0.85f};

// Asks Has before Get, so an unknown name gives null and the image is left without a sprite.
// Callers do not check for this, so a mistyped name shows up only as missing art.
const engine::Sprite* Art(const std::string& name) {
    engine::SpriteLibrary& lib = engine::SpriteLibrary::Shared();
    return lib.Has(name) ? lib.Get(name) : nullptr;
}

// The new node becomes a child of parent in the parent's scene. Siblings made later are drawn over
// earlier ones, so the order of calls in the builders is also the drawing order.
Node* NewNode(Node& parent, const std::string& name) { return parent.GetScene().CreateNode(name, &parent); }

// Sets the size and the anchor together, then the offset from that anchor. Y grows upwards, so
// parts anchored at the top use negative offsets.
engine::RectTransform* Place(Node& node, glm::vec2 anchor, glm::vec2 size, glm::vec2 pos = glm::vec2(0.0f)) {
    auto* rt = engine::RectTransform::Of(node);
    rt->SetAnchor(anchor, size);
    rt->anchoredPosition = pos;
    return rt;
}

// Offsets count from the middle of the parent: in a panel 940 high, y runs from -470 at the bottom
// to 470 at the top.
engine::RectTransform* Centre(Node& node, glm::vec2 size, glm::vec2 pos = glm::vec2(0.0f)) {
    return Place(node, {0.5f, 0.5f}, size, pos);
}

// Raycast is off by default so that decoration does not take touches meant for a control under it.
// Parts that must react to a touch, or block it, pass true.
engine::Image* AddImage(Node& node, const std::string& sprite, bool sliced = false, bool raycast = false) {
    auto* image = node.AddComponent<engine::Image>();
    image->sprite = Art(sprite);
    image->type = sliced ? engine::ImageType::Sliced : engine::ImageType::Simple;
    image->raycastTarget = raycast;
    return image;
}

// Makes a child node that holds only an image. With preserveAspect on, size is a box the art is
// fitted into, not the exact drawn size.
engine::Image* Picture(Node& parent, const std::string& name, const std::string& sprite, glm::vec2 size,
                       glm::vec2 pos = glm::vec2(0.0f), bool preserveAspect = true) {
    Node* node = NewNode(parent, name);
    Centre(*node, size, pos);
    engine::Image* image = AddImage(*node, sprite);
    // Set after AddImage, which knows nothing of the aspect setting.
    image->preserveAspect = preserveAspect;
    return image;
}

// Wrapping is off, so the rectangle serves to align the line, not to break it; a long text needs
// shrinkToFit from the caller. Touches pass through to the button or toggle behind the text.
engine::Text* Label(Node& parent, const std::string& name, const std::string& text, float size, glm::vec2 rect,
                    glm::vec2 pos, glm::vec4 colour, TextAnchor align = TextAnchor::MiddleCenter, bool bold = false) {
    Node* node = NewNode(parent, name);
    Centre(*node, rect, pos);
    auto* label = node->AddComponent<engine::Text>();
    label->text = text;
    label->fontSize = size;
    label->color = colour;
    label->alignment = align;
    label->bold = bold;
    label->wrap = false;
    label->raycastTarget = false;
    return label;
}

// Returns the pointer it was given, so it can wrap a Label call and the result can still be stored
// in a field.
engine::Text* Outlined(engine::Text* text) {
    text->outlineColor = Outline;
    return text;
}

// A nine-slice button with a centred label (and an icon left of it when given).
UIButton* MakeButton(Node& parent, const std::string& name, const std::string& skin, glm::vec2 size, glm::vec2 pos,
                     const std::string& text, float fontSize, std::function<void()> onClick,
                     const std::string& icon = {}) {
    Node* node = NewNode(parent, name);
    Centre(*node, size, pos);
    // The background image takes the touches, since the label and the icon are not raycast
    // targets.
    AddImage(*node, skin, true, true);
    auto* button = node->AddComponent<UIButton>();
    // The callback is moved in, so onClick must not be used after this point.
    button->AddClickListener(std::move(onClick));
    float textX = 0.0f;
    if (!icon.empty()) {
        // The icon is 62% of the button's height and starts 18 units from the left edge. On a 230
        // by 72 button it is about 44.6 wide, its centre at x -74.7, and the label moves right by
        // about 26.3.
        const float iconSize = size.y * 0.62f;
        engine::Image* ico = Picture(*node, "Icon", icon, {iconSize, iconSize}, {-size.x * 0.5f + 18.0f + iconSize * 0.5f, 2.0f});
        // The button keeps the icon's node, not its image, so the whole icon can be reached
        // through it.
        button->icon = &ico->GetNode();
        textX = iconSize * 0.5f + 4.0f;
    }
    // A button with an icon but no text still gets a label, to be filled later. With neither,
    // button->label stays unset, so a caller that reads it must pass one of the two.
    if (!text.empty() || !icon.empty()) {
        engine::Text* label = Outlined(Label(*node, "TxtLabel", text, fontSize, {size.x - 24.0f, size.y}, {textX, 3.0f},
                                             White, TextAnchor::MiddleCenter, true));
        button->label = label;
    }
    return button;
}

// A round icon button.
UIButton* IconButton(Node& parent, const std::string& name, const std::string& icon, float size, glm::vec2 anchor,
                     glm::vec2 pos, std::function<void()> onClick) {
    Node* node = NewNode(parent, name);
    Place(*node, anchor, {size, size}, pos);
    // The icon itself is both the picture and the touch area; there is no background and no label.
    engine::Image* image = AddImage(*node, icon, false, true);
    image->preserveAspect = true;
    auto* button = node->AddComponent<UIButton>();
    button->AddClickListener(std::move(onClick));
    return button;
}

// A tab: the "off" look underneath, the toggle's own image is the "on" look.
engine::Toggle* MakeTab(Node& parent, const std::string& name, const std::string& text, glm::vec2 size, glm::vec2 pos,
                        engine::ToggleGroup* group) {
    // Two nodes make a tab: the holder, named with "Bg", keeps the "off" art in place, and the
    // toggle is stretched over it as a child. The holder's image takes no touches, so they go to
    // the toggle.
    Node* holder = NewNode(parent, name + "Bg");
    Centre(*holder, size, pos);
    AddImage(*holder, "ui/tab_off", true);
    Node* node = NewNode(*holder, name);
    engine::RectTransform::Of(*node)->StretchToParent();
    AddImage(*node, "ui/tab_on", true, true);
    engine::Image* on = node->GetComponent<engine::Image>();
    auto* toggle = node->AddComponent<engine::Toggle>();
    // With no transition the graphic alone tells on from off, and a fade of zero makes the change
    // immediate.
    toggle->transition = engine::SelectableTransition::None;
    toggle->graphic = on; // the "off" look shows through while off
    toggle->graphicFadeDuration = 0.0f;
    Outlined(Label(*node, "TxtLabel", text, 28.0f, size, {0.0f, 3.0f}, White, TextAnchor::MiddleCenter, true));
    toggle->SetGroup(group);
    return toggle;
}

// The group sits on a node of its own, without an image. Tabs pass false for allowSwitchOff so
// that one stays chosen; colour and face toggles pass true so that none need be.
engine::ToggleGroup* MakeGroup(Node& owner, const std::string& name, bool allowSwitchOff) {
    Node* node = NewNode(owner, name);
    auto* group = node->AddComponent<engine::ToggleGroup>();
    group->allowSwitchOff = allowSwitchOff;
    return group;
}

// A check mark in the top-right corner used as a toggle's "on" graphic.
engine::Image* CornerCheck(Node& parent, glm::vec2 cell, float size) {
    // The mark overhangs the corner by 15% of its size: in an 86-unit cell a 40-unit mark has its
    // centre at 29, so it ends at 49, 6 units past the cell's edge at 43.
    return Picture(parent, "Check", "ui/check_on", {size, size}, {cell.x * 0.5f - size * 0.35f, cell.y * 0.5f - size * 0.35f});
}

// --- theme screen ---------------------------------------------------------------------

struct BotRow {
    // Passed to FoodIdName, whose result names the node and completes the path under bottles/, so
    // that art must exist for the id.
    FoodId id;
    const char* name;
};
// Rows appear in this order and enter theme.bots in this order, so moving an entry changes both.
constexpr std::array<BotRow, 6> BotRows{{
    {FoodId::BotMagnetic, "Magnet"},
    {FoodId::BotMultiply5, "Score x5"},
    {FoodId::BotRadar, "Radar"},
    {FoodId::BotAccelerate, "Free speed"},
    {FoodId::BotAgility, "Agility"},
    {FoodId::BotEnlarge, "Enlarge"},
}};

// The returned item is what BuildUpgradePage collects. Its labels, button and bar are children of
// the same node, so the row moves and hides as one.
ThemeBotItem* MakeBotRow(Node& page, const BotRow& row, int index) {
    constexpr glm::vec2 size{700.0f, 86.0f};
    Node* node = NewNode(page, FoodIdName(row.id));
    // Counts down from the page's top edge in steps of 92, so index 2 is at -188.
    Place(*node, {0.5f, 1.0f}, size, {0.0f, -4.0f - 92.0f * static_cast<float>(index)});
    engine::Image* bg = AddImage(*node, "ui/panel_dark", true);
    bg->color = {1.0f, 1.0f, 1.0f, 0.9f};
    auto* item = node->AddComponent<ThemeBotItem>();
    item->id = row.id;

    Picture(*node, "Icon", std::string("bottles/") + FoodIdName(row.id), {44.0f, 58.0f}, {-316.0f, 11.0f});
    // lblNum holds the caption with the power-up's name; the level number goes to lblLvl.
    item->lblNum = Outlined(Label(*node, "TxtName", row.name, 28.0f, {230.0f, 40.0f}, {-160.0f, 14.0f}, White,
                                  TextAnchor::MiddleLeft, true));
    Label(*node, "TxtLv", "Lv.", 24.0f, {60.0f, 40.0f}, {0.0f, 14.0f}, {0.75f, 0.78f, 0.92f, 1.0f}, TextAnchor::MiddleRight);
    item->lblLvl = Outlined(Label(*node, "TxtLvl", "0", 30.0f, {70.0f, 40.0f}, {70.0f, 14.0f}, Gold,
                                  TextAnchor::MiddleLeft, true));

    const engine::Handle<ThemeBotItem> self(item);
    UIButton* buy = MakeButton(*node, "BtnBuy", "ui/button_green", {190.0f, 56.0f}, {245.0f, 14.0f}, "", 26.0f,
                               [self] {
                                   // Looked up at each click, so a press on a row whose item is
                                   // gone does nothing.
                                   if (ThemeBotItem* it = self.Get()) it->OnBtnBuy();
                               },
                               "ui/icons/coin");
    // The label exists because an icon is passed, even when the button is made without a text.
    item->lblCharge = buy->label.Get();
    item->btnBuy = buy;

    Node* bar = NewNode(*node, "Bar");
    Centre(*bar, {ThemeBotItem::BarWidth, 26.0f}, {0.0f, -27.0f});
    AddImage(*bar, "ui/level_bar_bg", true);
    Node* fill = NewNode(*bar, "Progress");
    auto* frt = engine::RectTransform::Of(*fill);
    // Anchor and pivot are both at the middle of the left edge, so a larger sizeDelta.x makes the
    // fill grow to the right from the bar's start. It begins at width 0, and BarWidth would fill
    // the bar.
    frt->anchorMin = {0.0f, 0.5f};
    frt->anchorMax = {0.0f, 0.5f};
    frt->pivot = {0.0f, 0.5f};
    frt->sizeDelta = {0.0f, 26.0f};
    item->progress = AddImage(*fill, "ui/level_bar_fill", true);
    return item;
}

void BuildUpgradePage(Node& page, UITheme& theme) {
    // Position i in theme.bots matches BotRows[i], as long as the list was empty before.
    for (size_t i = 0; i < BotRows.size(); ++i) theme.bots.push_back(MakeBotRow(page, BotRows[i], static_cast<int>(i)));
}

// The count comes from the caller, which uses the palette size when there is a catalogue, so
// GetSnakeColor is asked only for indices below it.
void BuildColourPage(Node& page, UITheme& theme, size_t count) {
    Outlined(Label(page, "TxtHint", "Pick colours in order: they repeat along the body.", 24.0f, {680.0f, 40.0f},
                   {0.0f, 250.0f}, {0.85f, 0.86f, 0.96f, 1.0f}));
    Label(page, "TxtPrice", "50 coins a colour, up to 20", 22.0f, {680.0f, 34.0f}, {0.0f, 214.0f}, Gold);
    // Passing true lets the whole palette be unselected.
    engine::ToggleGroup* group = MakeGroup(page, "ColorGroup", true);
    constexpr int columns = 7;
    constexpr float cell = 94.0f;
    const engine::Handle<UITheme> self(&theme);
    for (size_t i = 0; i < count; ++i) {
        const int col = static_cast<int>(i) % columns;
        const int row = static_cast<int>(i) / columns;
        Node* node = NewNode(page, fmt::format("ToggleColor{:02}", i));
        // Each cell is 94 units wide and its swatch 86, leaving 8 between neighbours. Swatch 13 is
        // column 6, row 1: x 282, y 46.
        Centre(*node, {cell - 8.0f, cell - 8.0f}, {(static_cast<float>(col) - (columns - 1) * 0.5f) * cell, 140.0f - cell * static_cast<float>(row)});
        engine::Image* swatch = AddImage(*node, "snake/segment", false, true);
        swatch->color = ResSnake::Ins ? ResSnake::Ins->GetSnakeColor(static_cast<int>(i)) : White;
        auto* toggle = node->AddComponent<engine::Toggle>();
        // The corner mark is the toggle's graphic, so the swatch keeps its colour in both states.
        toggle->graphic = CornerCheck(*node, {cell - 8.0f, cell - 8.0f}, 40.0f);
        toggle->graphicFadeDuration = 0.0f;
        toggle->SetGroup(group);
        toggle->AddValueChangedListener([self](bool on) {
            // Only the on or off state arrives here; which colour it was must come from
            // theme.colors.
            if (UITheme* t = self.Get()) t->OnColorValueChange(on);
        });
        theme.colors.push_back(toggle);
    }
}

void BuildFacePage(Node& page, UITheme& theme, size_t eyes, size_t mouths) {
    // Eye and mouth toggles join the same group, so they are not two independent choices as far as
    // the group is concerned.
    engine::ToggleGroup* group = MakeGroup(page, "FaceGroup", true);
    const engine::Handle<UITheme> self(&theme);
    // Shared by the two loops below, which differ only in name, cell, position, sprite and picture
    // size. It appends to theme.faces, so the loops must keep their order: eyes, then mouths.
    auto addFace = [&](const std::string& name, glm::vec2 cell, glm::vec2 pos, const engine::Sprite* sprite,
                       glm::vec2 pictureSize) {
        Node* node = NewNode(page, name);
        Centre(*node, cell, pos);
        engine::Image* bg = AddImage(*node, "ui/panel", true, true);
        bg->color = {0.93f, 0.91f, 1.0f, 1.0f};
        // Faces are drawn for a white head: show them on one.
        engine::Image* head = Picture(*node, "Head", "snake/head", {cell.y - 10.0f, cell.y - 10.0f});
        head->color = {0.96f, 0.96f, 1.0f, 1.0f};
        engine::Image* face = Picture(*node, "Face", "", pictureSize);
        face->sprite = sprite;
        auto* toggle = node->AddComponent<engine::Toggle>();
        // The background is the target graphic and the check mark the "on" graphic, so head and
        // face look the same in both states.
        toggle->targetGraphic = bg;
        toggle->graphic = CornerCheck(*node, cell, 36.0f);
        toggle->graphicFadeDuration = 0.0f;
        toggle->SetGroup(group);
        toggle->AddValueChangedListener([self](bool on) {
            if (UITheme* t = self.Get()) t->OnEyeMouthValueChange(on);
        });
        theme.faces.push_back(toggle);
    };
    ResSnake* res = ResSnake::Ins;
    Outlined(Label(page, "TxtEyes", "Eyes", 28.0f, {680.0f, 40.0f}, {0.0f, 256.0f}, White, TextAnchor::MiddleLeft, true));
    constexpr float eyeCell = 84.0f;
    for (size_t i = 0; i < eyes; ++i) {
        const int col = static_cast<int>(i) % 8;
        const int row = static_cast<int>(i) / 8;
        const engine::Sprite* sprite = res ? res->GetSnakeEye(static_cast<int>(i)) : Art(fmt::format("eyes/eye{:02}", i));
        // Adjacent eyes are 84 apart, the outer ones at x -294 and 294. Row 0 is at y 190 and row
        // 1 at 106.
        addFace(fmt::format("ToggleEye{:02}", i), {eyeCell - 6.0f, eyeCell - 6.0f},
                {(static_cast<float>(col) - 3.5f) * eyeCell, 190.0f - eyeCell * static_cast<float>(row)}, sprite,
                {56.0f, 35.0f});
    }
    Outlined(Label(page, "TxtMouths", "Mouths", 28.0f, {680.0f, 40.0f}, {0.0f, 40.0f}, White, TextAnchor::MiddleLeft, true));
    constexpr float mouthW = 134.0f;
    for (size_t i = 0; i < mouths; ++i) {
        const int col = static_cast<int>(i) % 5;
        const int row = static_cast<int>(i) / 5;
        const engine::Sprite* sprite = res ? res->GetSnakeMouth(static_cast<int>(i)) : Art(fmt::format("mouths/mouth{:02}", i));
        // With five columns the middle one is at x 0: mouth 7 is column 2, row 1, so x 0 and y
        // -110.
        addFace(fmt::format("ToggleMouth{:02}", i), {mouthW - 8.0f, eyeCell - 6.0f},
                {(static_cast<float>(col) - 2.0f) * mouthW, -26.0f - eyeCell * static_cast<float>(row)}, sprite,
                {48.0f, 24.0f});
    }
    Label(page, "TxtPrice", "The first change of eye or mouth costs 50 coins", 22.0f, {680.0f, 34.0f},
          {0.0f, -196.0f}, Gold);
}

// The preview snake: segments under the CharacterTheme node, tail first so the head (the
// last child) is drawn on top.
CharacterTheme* BuildPreview(Node& layModel) {
    constexpr int segments = 22;
    Node* node = NewNode(layModel, "Character");
    Centre(*node, {10.0f, 10.0f}, {0.0f, 58.0f});
    engine::Image* eye = nullptr;
    engine::Image* mouth = nullptr;
    // Counts down so that segment 0, the head, is created last and is drawn over the body.
    for (int i = segments - 1; i >= 0; --i) {
        const bool isHead = i == 0;
        Node* seg = NewNode(*node, isHead ? "Head" : fmt::format("Body{:02}", i));
        // Every step towards the tail takes off 1.4 units: segment 1 is 82.6 wide, segment 10 is
        // 70 and segment 21 is 54.6.
        const float size = isHead ? 92.0f : 84.0f - 1.4f * static_cast<float>(i);
        Centre(*seg, {size, size});
        AddImage(*seg, isHead ? "snake/head" : "snake/segment");
        if (isHead) {
            // Eye and mouth hang under the head's node, so they follow the head when it is moved.
            eye = Picture(*seg, "Eye", "eyes/eye00", {size * 160.0f / 256.0f, size * 100.0f / 256.0f});
            mouth = Picture(*seg, "Mouth", "mouths/mouth00", {size * 120.0f / 256.0f, size * 60.0f / 256.0f},
                            {0.0f, -size * 68.0f / 256.0f});
        }
    }
    // Added after the segments exist, then given the two face images, which it could not find by a
    // fixed position without relying on child order.
    auto* character = node->AddComponent<CharacterTheme>();
    character->eye = eye;
    character->mouth = mouth;
    return character;
}

} // namespace

engine::Node* BuildThemeScreen(engine::Scene& scene, engine::Node* canvas) {
    Node* root = scene.CreateNode("Theme", canvas);
    // Hidden before anything is added, so the tree is built while inactive; this function does not
    // show it.
    root->SetActive(false);
    engine::RectTransform::Of(*root)->StretchToParent();
    AddImage(*root, "", false, true)->color = ScreenBg; // takes the touches of the whole screen
    auto* theme = root->AddComponent<UITheme>();
    const engine::Handle<UITheme> self(theme);
    // Saves writing a null-checked lambda for the buttons that call a UITheme method without
    // arguments.
    auto bind = [self](void (UITheme::*fn)()) {
        return [self, fn] {
            if (UITheme* t = self.Get()) (t->*fn)();
        };
    };

    ResSnake* res = ResSnake::Ins;
    if (!res) engine::Log().warn("BuildThemeScreen: no resource catalogue; default toggle counts used");
    // Read once here and passed to the page builders, so that a grid and its list agree on the
    // number of toggles.
    const size_t colours = res ? res->colors.size() : 28;
    const size_t eyes = res ? res->eyes.size() : 16;
    const size_t mouths = res ? res->mouths.size() : 10;

    // Top bar: back, title, coin balance and the video-coin offer.
    Node* top = NewNode(*root, "TopBar");
    Place(*top, {0.5f, 1.0f}, {720.0f, 120.0f}, {0.0f, -12.0f});
    IconButton(*top, "BtnBack", "ui/icons/back", 92.0f, {0.5f, 0.5f}, {-300.0f, 0.0f}, bind(&UITheme::OnBtnBack));
    Outlined(Label(*top, "TxtTitle", "Theme", 44.0f, {260.0f, 60.0f}, {-120.0f, 0.0f}, White, TextAnchor::MiddleLeft, true));
    Node* coin = NewNode(*top, "Coin");
    Centre(*coin, {200.0f, 64.0f}, {170.0f, 0.0f});
    auto* atlas = coin->AddComponent<UIAtlas>();
    atlas->bg = AddImage(*coin, "ui/panel_dark", true);
    atlas->icon = Picture(*coin, "Icon", "ui/icons/coin", {54.0f, 54.0f}, {-72.0f, 0.0f});
    atlas->label = Outlined(Label(*coin, "TxtCoin", "0", 30.0f, {130.0f, 50.0f}, {22.0f, 2.0f}, Gold, TextAnchor::MiddleCenter, true));
    atlas->label->wrap = false;
    atlas->label->shrinkToFit = true; // a long balance is drawn smaller, inside the widget
    // lblCoin is the whole widget (background, icon and text), not just the text.
    theme->lblCoin = atlas;
    IconButton(*top, "BtnCoin", "ui/icons/video", 84.0f, {0.5f, 0.5f}, {312.0f, 0.0f}, bind(&UITheme::OnBtnCoin));

    // The stage with the preview, the revoke and the buy button.
    Node* layModel = NewNode(*root, "LayModel");
    Place(*layModel, {0.5f, 1.0f}, {680.0f, 470.0f}, {0.0f, -140.0f});
    AddImage(*layModel, "ui/panel_dark", true);
    Picture(*layModel, "Glow", "snake/glow", {460.0f, 460.0f}, {0.0f, 40.0f})->color = {0.55f, 0.6f, 1.0f, 0.25f};
    theme->layModel = layModel;
    // An empty node that marks a point 150 units below the stage's centre; it draws nothing
    // itself.
    theme->leader = NewNode(*layModel, "Leader");
    Centre(*theme->leader, {10.0f, 10.0f}, {0.0f, -150.0f});
    CharacterTheme* character = BuildPreview(*layModel);
    theme->character = character;
    MakeButton(*layModel, "BtnRevoke", "ui/button_orange", {190.0f, 72.0f}, {-218.0f, -182.0f}, "Reset", 28.0f,
               bind(&UITheme::OnBtnRevoke));
    UIButton* buy = MakeButton(*layModel, "BtnBuy", "ui/button_green", {230.0f, 72.0f}, {206.0f, -182.0f}, "0", 30.0f,
                               bind(&UITheme::OnBtnBuy), "ui/icons/coin");
    buy->GetNode().SetActive(false); // shown once the pending skin has a price
    theme->btnBuy = buy;
    // Shared with the theme component, so a change made through one pointer is seen through the
    // other.
    character->btnBuy = buy;

    // Tabs and their pages.
    engine::ToggleGroup* tabs = MakeGroup(*root, "TabGroup", false);
    Node* tabBar = NewNode(*root, "Tabs");
    Place(*tabBar, {0.5f, 1.0f}, {720.0f, 72.0f}, {0.0f, -624.0f});
    theme->tg1 = MakeTab(*tabBar, "TogglePowerUps", "Power-ups", {222.0f, 70.0f}, {-228.0f, 0.0f}, tabs);
    theme->tg2 = MakeTab(*tabBar, "ToggleColors", "Colours", {222.0f, 70.0f}, {0.0f, 0.0f}, tabs);
    theme->tg3 = MakeTab(*tabBar, "ToggleFaces", "Faces", {222.0f, 70.0f}, {228.0f, 0.0f}, tabs);
    // Must stay ahead of the loop below: with listeners attached, OnToggleChange would run while
    // page1 to page3 are still unset.
    theme->tg1->SetIsOn(true);
    for (engine::Toggle* tg : {theme->tg1, theme->tg2, theme->tg3}) {
        tg->AddValueChangedListener([self](bool on) {
            if (UITheme* t = self.Get()) t->OnToggleChange(on);
        });
    }

    // Captures root by reference and is used only here. The pages are anchored to the bottom edge,
    // the tabs to the top one, so the space between them varies with the screen's height.
    auto page = [&](const std::string& name) {
        Node* node = NewNode(*root, name);
        Place(*node, {0.5f, 0.0f}, {700.0f, 560.0f}, {0.0f, 18.0f});
        return node;
    };
    theme->page1 = page("Page1");
    theme->page2 = page("Page2");
    theme->page3 = page("Page3");
    BuildUpgradePage(*theme->page1, *theme);
    BuildColourPage(*theme->page2, *theme, colours);
    BuildFacePage(*theme->page3, *theme, eyes, mouths);
    // Runs the tab handler once by hand, as the selection above went unheard.
    theme->OnToggleChange(true);
    return root;
}

// --- dialogs --------------------------------------------------------------------------

namespace {

// The cream panel of a dialog with its title and close button.
void DialogPanel(Node& root, glm::vec2 size, const std::string& title, std::function<void()> onClose) {
    // Sizes the dialog's root itself, so children placed later with Centre are measured from the
    // middle of the panel.
    Centre(root, size);
    // Takes touches, so a press on an empty part of the panel lands on the panel and not on what
    // lies behind it.
    AddImage(root, "ui/panel", true, true);
    // Leaves 100 units free on each side, which keeps the title clear of the close button. In a
    // panel of 640 by 940 the title is 440 wide at y 404.
    Label(root, "TxtTitle", title, 44.0f, {size.x - 200.0f, 64.0f}, {0.0f, size.y * 0.5f - 66.0f}, Ink,
          TextAnchor::MiddleCenter, true);
    // Anchored to the top-right corner, so the button stays there whatever size the dialog has.
    IconButton(root, "BtnClose", "ui/icons/close", 72.0f, {1.0f, 1.0f}, {-44.0f, -44.0f}, std::move(onClose));
}

// Returns a toggle without a group or a listener: options are independent of each other, and the
// caller attaches the handler.
engine::Toggle* MakeOption(Node& page, const std::string& name, const std::string& text, float y) {
    constexpr glm::vec2 size{540.0f, 96.0f};
    Node* node = NewNode(page, name);
    Centre(*node, size, {0.0f, y});
    engine::Image* bg = AddImage(*node, "ui/panel", true, true);
    bg->color = {0.97f, 0.93f, 0.86f, 1.0f};
    auto* toggle = node->AddComponent<engine::Toggle>();
    toggle->targetGraphic = bg;
    // Child 0: the switch; child 1: the label.
    engine::Image* off = Picture(*node, "Switch", "ui/toggle_off", {112.0f, 60.0f}, {190.0f, 0.0f});
    // Lies over the "off" picture as its child, with the same size, and covers it when the toggle
    // shows its graphic.
    engine::Image* on = Picture(off->GetNode(), "On", "ui/toggle_on", {112.0f, 60.0f});
    toggle->graphic = on;
    Label(*node, "TxtLabel", text, 32.0f, {400.0f, 50.0f}, {-36.0f, 0.0f}, SettingDlg::colorY, TextAnchor::MiddleLeft, true);
    return toggle;
}

// Adds the dialog component first, because the callbacks made below need its handle, then builds
// the panel, the tabs and one page for each tab.
void BuildSetting(Node& root) {
    auto* dlg = root.AddComponent<SettingDlg>();
    dlg->SetCanceledOnTouchOutside(true);
    const engine::Handle<SettingDlg> self(dlg);
    // Like a click binding, but for handlers that take the toggle's new state. The method pointer
    // and handle are copied, so the callback does not depend on this function's locals.
    auto call = [self](void (SettingDlg::*fn)(bool)) {
        return [self, fn](bool on) {
            if (SettingDlg* d = self.Get()) (d->*fn)(on);
        };
    };
    DialogPanel(root, {640.0f, 940.0f}, "Settings", [self] {
        if (SettingDlg* d = self.Get()) d->OnBtnClose();
    });

    engine::ToggleGroup* tabs = MakeGroup(root, "TabGroup", false);
    Node* tabBar = NewNode(root, "Tabs");
    Centre(*tabBar, {600.0f, 70.0f}, {0.0f, 322.0f});
    dlg->tg1 = MakeTab(*tabBar, "ToggleOptions", "Options", {186.0f, 66.0f}, {-194.0f, 0.0f}, tabs);
    dlg->tg2 = MakeTab(*tabBar, "ToggleArena", "Arena", {186.0f, 66.0f}, {0.0f, 0.0f}, tabs);
    dlg->tg3 = MakeTab(*tabBar, "ToggleFood", "Food", {186.0f, 66.0f}, {194.0f, 0.0f}, tabs);
    // No listener is attached yet, so this does not call OnToggleChange, and this builder makes no
    // such call of its own later.
    dlg->tg1->SetIsOn(true);
    for (engine::Toggle* tg : {dlg->tg1, dlg->tg2, dlg->tg3}) tg->AddValueChangedListener(call(&SettingDlg::OnToggleChange));

    auto page = [&](const std::string& name) {
        Node* node = NewNode(root, name);
        // The three pages lie on top of each other, 40 units below the panel's centre to leave
        // room for the title and tabs.
        Centre(*node, {600.0f, 640.0f}, {0.0f, -40.0f});
        return node;
    };
    dlg->page1 = page("Page1");
    dlg->page2 = page("Page2");
    dlg->page3 = page("Page3");

    // Options.
    struct Option {
        // A pointer to a member, so the loop below can store each toggle in the right field of
        // SettingDlg without a separate branch for each option.
        engine::Toggle* SettingDlg::*field;
        const char* name;
        const char* text;
    };
    // Listed from top to bottom. The rows sit at y 220, 108, -4, -116 and -228, and the controls
    // row follows at -340. One more option would put that row's centre at -492 in the panel, below
    // its bottom edge at -470.
    const Option options[] = {
        {&SettingDlg::setMusic, "ToggleMusic", "Music"},
        {&SettingDlg::setSound, "ToggleSound", "Sound"},
        {&SettingDlg::setInterface, "ToggleInterface", "Interface"},
        {&SettingDlg::setOverlay, "ToggleOverlay", "Overlay"},
        {&SettingDlg::setJoystick, "ToggleJoystick", "Joystick"},
    };
    float y = 220.0f;
    for (const Option& o : options) {
        engine::Toggle* tg = MakeOption(*dlg->page1, o.name, o.text, y);
        tg->AddValueChangedListener(call(&SettingDlg::OnToggleSet));
        // The field is read from o first, then applied to dlg, so the entry for music fills
        // dlg->setMusic.
        dlg->*o.field = tg;
        y -= 112.0f;
    }
    // The match's control scheme: the button shows the scheme and switches to the next.
    {
        Node* row = NewNode(*dlg->page1, "RowControls");
        // Uses y as the loop left it, one step below the last option.
        Centre(*row, {540.0f, 96.0f}, {0.0f, y});
        // The row itself takes no touches; only the button in it reacts.
        AddImage(*row, "ui/panel", true)->color = {0.97f, 0.93f, 0.86f, 1.0f};
        Label(*row, "TxtLabel", "Controls", 32.0f, {280.0f, 50.0f}, {-96.0f, 0.0f}, SettingDlg::colorY,
              TextAnchor::MiddleLeft, true);
        // "Pointer" is just the starting text; the button is kept in btnControls so that the
        // dialog can change it.
        dlg->btnControls = MakeButton(*row, "BtnControls", "ui/button_green", {220.0f, 70.0f}, {140.0f, 0.0f}, "Pointer",
                                      28.0f, [self] {
                                          if (SettingDlg* d = self.Get()) d->OnBtnControls();
                                      });
    }

    // Arena backgrounds: each toggle shows the picture, its first child is the mark.
    Label(*dlg->page2, "TxtHint", "Arena background", 30.0f, {560.0f, 50.0f}, {0.0f, 250.0f}, InkSoft,
          TextAnchor::MiddleCenter, true);
    engine::ToggleGroup* bgGroup = MakeGroup(*dlg->page2, "BgGroup", false);
    const char* bgNames[] = {"Hexagons", "Tiles", "Lattice"};
    // Falls back to three when there is no catalogue and also when its list is empty, so the page
    // has at least three toggles unless a filled list is shorter.
    const size_t bgCount = ResSnake::Ins && !ResSnake::Ins->bgs.empty() ? ResSnake::Ins->bgs.size() : 3;
    for (size_t i = 0; i < bgCount; ++i) {
        // Centres the row for any count: three pictures sit at x -190, 0 and 190. Four would reach
        // 370 units from the centre, beyond the page's 300.
        const float x = (static_cast<float>(i) - (static_cast<float>(bgCount) - 1.0f) * 0.5f) * 190.0f;
        Node* node = NewNode(*dlg->page2, fmt::format("ToggleBG{}", i));
        Centre(*node, {170.0f, 170.0f}, {x, 100.0f});
        engine::Image* picture = AddImage(*node, fmt::format("arena/bg{}", i), false, true);
        // The picture looked up by name is replaced when the catalogue has one for this index; the
        // bounds check matters because the fallback count can exceed an empty list.
        if (ResSnake::Ins && i < ResSnake::Ins->bgs.size()) picture->sprite = ResSnake::Ins->bgs[i];
        auto* toggle = node->AddComponent<engine::Toggle>();
        Node* mark = NewNode(*node, "Mark");
        engine::RectTransform::Of(*mark)->StretchToParent();
        // On a stretched node sizeDelta is added to the parent's size, so the mark is 186 by 186
        // over a picture of 170. It has to follow StretchToParent, which sets the rectangle up.
        engine::RectTransform::Of(*mark)->sizeDelta = {16.0f, 16.0f};
        // Alpha is 0, so this panel is not seen and the check picture under it is the visible
        // part.
        AddImage(*mark, "ui/panel_dark", true)->color = {1.0f, 0.75f, 0.2f, 0.0f};
        Picture(*mark, "Frame", "ui/check_on", {60.0f, 60.0f}, {62.0f, 62.0f});
        // toggle->graphic is not set for these toggles, so the mark does not follow the toggle by
        // itself; its active flag decides, and it starts hidden.
        mark->SetActive(false);
        // Tests the index before reading bgNames, which has three entries; a fourth background is
        // called "Arena 4".
        Label(*node, "TxtName", i < 3 ? bgNames[i] : fmt::format("Arena {}", i + 1), 26.0f, {190.0f, 40.0f},
              {0.0f, -112.0f}, Ink, TextAnchor::MiddleCenter, true);
        toggle->SetGroup(bgGroup);
        toggle->AddValueChangedListener(call(&SettingDlg::OnToggleBG));
        // The index in dlg->bgs equals the background's index in the catalogue.
        dlg->bgs.push_back(toggle);
    }
    Label(*dlg->page2, "TxtNote", "Changes the arena at once", 24.0f, {560.0f, 40.0f}, {0.0f, -60.0f}, InkSoft);

    // Food face sets: five pictures of each set.
    Label(*dlg->page3, "TxtHint", "Food pictures", 30.0f, {560.0f, 50.0f}, {0.0f, 260.0f}, InkSoft,
          TextAnchor::MiddleCenter, true);
    engine::ToggleGroup* faceGroup = MakeGroup(*dlg->page3, "FaceGroup", false);
    const char* faceNames[] = {"Tasty food", "Sweets", "Glowing gems"};
    // Picture numbers used as samples for the three sets alike. The loop over k runs to 5, the
    // length of this array, so change both together.
    const int shown[] = {0, 1, 3, 12, 14};
    for (int i = 0; i < 3; ++i) {
        Node* node = NewNode(*dlg->page3, fmt::format("ToggleFace{}", i));
        // The rows are 150 high with a step of 170, at y 150, -20 and -190.
        Centre(*node, {560.0f, 150.0f}, {0.0f, 150.0f - 170.0f * static_cast<float>(i)});
        engine::Image* bg = AddImage(*node, "ui/panel_dark", true, true);
        auto* toggle = node->AddComponent<engine::Toggle>();
        toggle->targetGraphic = bg;
        Outlined(Label(*node, "TxtName", faceNames[i], 26.0f, {300.0f, 36.0f}, {-100.0f, 44.0f}, White,
                       TextAnchor::MiddleLeft, true));
        // Set 1 and k 2 give food/set1/food03. The pictures run from x -220 to 84, which leaves
        // the right side free for the check mark at 220.
        for (int k = 0; k < 5; ++k)
            Picture(*node, fmt::format("Food{}", k), fmt::format("food/set{}/food{:02}", i, shown[k]), {58.0f, 58.0f},
                    {-220.0f + 76.0f * static_cast<float>(k), -22.0f});
        toggle->graphic = Picture(*node, "Check", "ui/check_on", {60.0f, 60.0f}, {220.0f, 0.0f});
        toggle->graphicFadeDuration = 0.0f;
        toggle->SetGroup(faceGroup);
        toggle->AddValueChangedListener(call(&SettingDlg::OnToggleFace));
        // Position in dlg->faces is the set number used in the picture paths.
        dlg->faces.push_back(toggle);
    }
}

// A profile row: icon, caption and the value (the atlas label).
UIAtlas* StatRow(Node& root, const std::string& name, const std::string& caption, const std::string& icon, float y) {
    // Returns the UIAtlas so that the caller can change the value later through its label. The
    // caption is fixed and no pointer to it is kept.
    Node* node = NewNode(root, name);
    Centre(*node, {540.0f, 80.0f}, {0.0f, y});
    auto* atlas = node->AddComponent<UIAtlas>();
    atlas->bg = AddImage(*node, "ui/panel_dark", true);
    atlas->icon = Picture(*node, "Icon", icon, {54.0f, 54.0f}, {-228.0f, 0.0f});
    Outlined(Label(*node, "TxtCaption", caption, 28.0f, {280.0f, 44.0f}, {-50.0f, 0.0f}, {0.85f, 0.86f, 0.96f, 1.0f},
                   TextAnchor::MiddleLeft));
    atlas->label = Outlined(Label(*node, "TxtValue", "0", 30.0f, {200.0f, 44.0f}, {150.0f, 0.0f}, Gold,
                                  TextAnchor::MiddleRight, true));
    return atlas;
}

// Fills the root with the profile card from top to bottom and stores the values that change in
// OwnInfoDlg. Numbers start as "0" and are not read from the profile here.
void BuildOwnInfo(Node& root) {
    auto* dlg = root.AddComponent<OwnInfoDlg>();
    dlg->SetCanceledOnTouchOutside(true);
    const engine::Handle<OwnInfoDlg> self(dlg);
    DialogPanel(root, {620.0f, 860.0f}, "Profile", [self] {
        if (OwnInfoDlg* d = self.Get()) d->OnBtnClose();
    });

    Node* avatar = NewNode(root, "Avatar");
    Centre(*avatar, {150.0f, 150.0f}, {-180.0f, 240.0f});
    AddImage(*avatar, "ui/panel_dark", true);
    dlg->icon = Picture(*avatar, "Icon", "ui/icons/profile", {118.0f, 118.0f});
    dlg->lblNick = Label(root, "TxtNick", "", 34.0f, {340.0f, 50.0f}, {90.0f, 282.0f}, Ink, TextAnchor::MiddleLeft, true);
    dlg->lblNick->wrap = false;
    dlg->lblNick->shrinkToFit = true; // a long name (16 wide characters) fits the card
    // The text entry is put on the label's own node and then pointed at that label, so the name
    // shown and the name edited are the same text.
    dlg->nickEntry = dlg->lblNick->GetNode().AddComponent<TextEntry>();
    dlg->nickEntry->label = dlg->lblNick;
    // Stored in the dialog so that it can be changed after building; a press goes to OnBtnRename.
    dlg->btnRename = MakeButton(root, "BtnRename", "ui/button_blue", {130.0f, 52.0f}, {222.0f, 226.0f}, "Rename", 24.0f,
                                [self] {
                                    if (OwnInfoDlg* d = self.Get()) d->OnBtnRename();
                                });
    Label(root, "TxtLv", "Level", 26.0f, {100.0f, 40.0f}, {-30.0f, 226.0f}, InkSoft, TextAnchor::MiddleLeft);
    dlg->lblLvl = Label(root, "TxtLvl", "0", 32.0f, {60.0f, 40.0f}, {50.0f, 226.0f}, {0.015f, 0.37f, 1.0f, 1.0f},
                        TextAnchor::MiddleLeft, true);
    Node* bar = NewNode(root, "LevelBar");
    // The width comes from OwnInfoDlg::BarWidth, so the component's full-bar value and the drawn
    // background stay equal.
    Centre(*bar, {OwnInfoDlg::BarWidth, 28.0f}, {165.0f, 180.0f});
    AddImage(*bar, "ui/level_bar_bg", true);
    Node* fill = NewNode(*bar, "Progress");
    auto* frt = engine::RectTransform::Of(*fill);
    // Tied to the left edge, as a fill centred on the bar would grow in both directions. Its width
    // starts at 0, which shows an empty bar.
    frt->anchorMin = {0.0f, 0.5f};
    frt->anchorMax = {0.0f, 0.5f};
    frt->pivot = {0.0f, 0.5f};
    frt->sizeDelta = {0.0f, 28.0f};
    dlg->lvlProgress = AddImage(*fill, "ui/level_bar_fill", true);
    // Made after the bar, so the icon is drawn over the bar's left end.
    Picture(root, "ExpIcon", "ui/icons/exp", {44.0f, 44.0f}, {42.0f, 180.0f});

    Node* best = NewNode(root, "Best");
    Centre(*best, {540.0f, 120.0f}, {0.0f, 60.0f});
    AddImage(*best, "ui/button_orange", true);
    Picture(*best, "Icon", "ui/icons/leaderboard", {80.0f, 80.0f}, {-210.0f, 0.0f});
    Outlined(Label(*best, "TxtCaption", "Best score", 28.0f, {260.0f, 40.0f}, {-30.0f, 28.0f}, White, TextAnchor::MiddleLeft, true));
    dlg->lblMaxScore = Outlined(Label(*best, "TxtMaxScore", "0", 44.0f, {360.0f, 56.0f}, {50.0f, -20.0f}, White,
                                      TextAnchor::MiddleLeft, true));

    // The four rows are 80 high and 90 apart, from y -60 to -330. The last one ends at -370, above
    // the panel's lower edge at -430.
    dlg->lblSurvival = StatRow(root, "Survival", "Longest survival", "ui/icons/play_timing", -60.0f);
    dlg->lblKill = StatRow(root, "Kills", "Snakes defeated", "ui/icons/star", -150.0f);
    dlg->lblPlayTime = StatRow(root, "PlayTime", "Total play time", "ui/icons/signin", -240.0f);
    dlg->lblPlayNum = StatRow(root, "PlayNum", "Matches played", "ui/icons/play_endless", -330.0f);
}

// The rows are fixed texts and pictures; TaskDlg receives only the close events, and no task state
// is read here.
void BuildTask(Node& root) {
    auto* dlg = root.AddComponent<TaskDlg>();
    dlg->SetCanceledOnTouchOutside(true);
    const engine::Handle<TaskDlg> self(dlg);
    DialogPanel(root, {620.0f, 760.0f}, "Tasks", [self] {
        if (TaskDlg* d = self.Get()) d->OnBtnClose();
    });
    Label(root, "TxtHint", "New tasks are on their way!", 28.0f, {540.0f, 44.0f}, {0.0f, 230.0f}, InkSoft);
    // The reward is a text for display, not an amount anything here can add up or pay out.
    struct Task {
        const char* text;
        const char* icon;
        const char* reward;
    };
    const Task tasks[] = {
        {"Play 5 matches", "ui/icons/play_endless", "100"},
        {"Score 10,000 points", "ui/icons/leaderboard", "200"},
        {"Defeat 10 snakes", "ui/icons/star", "300"},
    };
    float y = 120.0f;
    int index = 0;
    for (const Task& t : tasks) {
        // The index is raised before use, so the nodes are called Task1 to Task3.
        Node* row = NewNode(root, fmt::format("Task{}", ++index));
        Centre(*row, {540.0f, 120.0f}, {0.0f, y});
        AddImage(*row, "ui/panel_dark", true);
        Picture(*row, "Icon", t.icon, {64.0f, 64.0f}, {-222.0f, 0.0f});
        Outlined(Label(*row, "TxtTask", t.text, 27.0f, {330.0f, 40.0f}, {-20.0f, 20.0f}, White, TextAnchor::MiddleLeft, true));
        Picture(*row, "Coin", "ui/icons/coin", {34.0f, 34.0f}, {-168.0f, -24.0f});
        Outlined(Label(*row, "TxtReward", t.reward, 26.0f, {120.0f, 36.0f}, {-86.0f, -24.0f}, Gold, TextAnchor::MiddleLeft, true));
        // A badge made of plain images and text, with no button on it, so pressing it calls
        // nothing.
        Node* soon = NewNode(*row, "Soon");
        Centre(*soon, {130.0f, 56.0f}, {190.0f, 0.0f});
        AddImage(*soon, "ui/button_grey", true);
        Picture(*soon, "Lock", "ui/icons/lock", {30.0f, 30.0f}, {-38.0f, 2.0f});
        Outlined(Label(*soon, "TxtSoon", "Soon", 24.0f, {80.0f, 40.0f}, {16.0f, 2.0f}, White, TextAnchor::MiddleCenter, true));
        // Rows 120 high with a step of 140 sit at y 120, -20 and -160. The last ends at -220, and
        // the OK button begins at -260, so a fourth row would cover it.
        y -= 140.0f;
    }
    // OK does the same as the close button in the corner: both end in OnBtnClose.
    MakeButton(root, "BtnOk", "ui/button_green", {240.0f, 80.0f}, {0.0f, -300.0f}, "OK", 32.0f, [self] {
        if (TaskDlg* d = self.Get()) d->OnBtnClose();
    });
}

} // namespace

// Pairs each template name with the function that fills a root node for it. This must run before
// the scene is asked for one of these dialogs by name. The theme screen is not a template; it is
// built by a direct call to BuildThemeScreen.
void RegisterThemeSettingsTemplates(engine::Scene& scene) {
    scene.RegisterTemplate(DlgSettingTemplate, BuildSetting);
    scene.RegisterTemplate(DlgOwnInfoTemplate, BuildOwnInfo);
    scene.RegisterTemplate(DlgTaskTemplate, BuildTask);
}

} // namespace Arvella
