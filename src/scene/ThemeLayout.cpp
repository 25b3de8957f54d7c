/*
 * Builds the theme screen's node tree in code and ties its controls to UITheme. BuildThemeScreen
 * makes the hidden root, then the top bar, the preview stage, the tabs and three pages, and the
 * page builders push their rows and toggles into the lists of UITheme, so the order of creation is
 * the order of the indices. Callbacks hold an engine::Handle and look the target up when they
 * fire, so a missing target is skipped. ThemeArrangement then moves the finished parts between a
 * one-column and a two-column layout as the root's size changes. The first OnToggleChange call
 * comes last, when the tabs, pages and lists are filled.
 */
#include "scene/ThemeLayout.h"

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "framework/FoodId.h"
#include "framework/UIAtlas.h"
#include "framework/UIButton.h"
#include "frontend/CharacterTheme.h"
#include "frontend/ResSnake.h"
#include "frontend/ThemeBotItem.h"
#include "frontend/UITheme.h"
#include "scene/LayoutKit.h"
#include "scene/ThemeWidgets.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <string>

namespace Arvella {

namespace {

using namespace LayoutKit;
using namespace ThemeWidgets;
using engine::Node;
using engine::TextAnchor;

// The id supplies both the node name and the bottle picture through FoodIdName, while name is only
// the caption, so a caption can change without touching the art.
struct BotRow {
    FoodId id;
    const char* name;
};
// Array order is the order on the page and in theme.bots. The six rows span 5 * 92 + 86 = 546
// units of the 560-unit page, so a seventh would not fit at this spacing.
constexpr std::array<BotRow, 6> BotRows{{
    {FoodId::BotMagnetic, "Magnet"},
    {FoodId::BotMultiply5, "Score x5"},
    {FoodId::BotRadar, "Radar"},
    {FoodId::BotAccelerate, "Free speed"},
    {FoodId::BotAgility, "Agility"},
    {FoodId::BotEnlarge, "Enlarge"},
}};

// Creates the panel, its texts, button and bar, and stores the changing parts in a ThemeBotItem on
// the same node. The level "0" is a starting text that this function does not update.
ThemeBotItem* MakeBotRow(Node& page, const BotRow& row, int index) {
    constexpr glm::vec2 size{700.0f, 86.0f};
    Node* node = Child(page, FoodIdName(row.id));
    // Rows hang from the top of the page: index 0 sits at y -4, index 1 at -96 and index 5 at
    // -464. The step of 92 leaves 6 units between rows that are 86 high.
    Place(*node, {0.5f, 1.0f}, size, {0.0f, -4.0f - 92.0f * static_cast<float>(index)});
    engine::Image* bg = AddImage(*node, "ui/panel_dark", {.sliced = true});
    bg->color = {1.0f, 1.0f, 1.0f, 0.9f};
    auto* item = node->AddComponent<ThemeBotItem>();
    item->id = row.id;

    Picture(*node, "Icon", std::string("bottles/") + FoodIdName(row.id), {44.0f, 58.0f}, {-316.0f, 11.0f});
    item->lblNum = Outlined(Label(*node, "TxtName", row.name, Mid, {230.0f, 40.0f}, {-160.0f, 14.0f}, {.size = 28.0f, .color = White, .align = TextAnchor::MiddleLeft, .bold = true}), Outline);
    Label(*node, "TxtLv", "Lv.", Mid, {60.0f, 40.0f}, {0.0f, 14.0f}, {.size = 24.0f, .color = {0.75f, 0.78f, 0.92f, 1.0f}, .align = TextAnchor::MiddleRight});
    item->lblLvl = Outlined(Label(*node, "TxtLvl", "0", Mid, {70.0f, 40.0f}, {70.0f, 14.0f}, {.size = 30.0f, .color = Gold, .align = TextAnchor::MiddleLeft, .bold = true}), Outline);

    // The click captures a handle by value, because it runs long after this function has returned
    // and must cope with an item that is no longer there.
    const engine::Handle<ThemeBotItem> self(item);
    UIButton* buy = MakeButton(*node, "BtnBuy", "ui/button_green", {190.0f, 56.0f}, {245.0f, 14.0f}, "", 26.0f,
                               [self] {
                                   if (ThemeBotItem* it = self.Get()) it->OnBtnBuy();
                               },
                               "ui/icons/coin");
    // The item and the button share one text, so writing the price through lblCharge changes what
    // the button shows.
    item->lblCharge = buy->label.Get();
    item->btnBuy = buy;

    // The width comes from ThemeBotItem::BarWidth, which keeps the drawn bar in step with the
    // component's own constant.
    item->progress = LevelBar(*node, "Bar", {ThemeBotItem::BarWidth, 26.0f}, {0.0f, -27.0f});
    return item;
}

void BuildUpgradePage(Node& page, UITheme& theme) {
    for (size_t i = 0; i < BotRows.size(); ++i) theme.bots.push_back(MakeBotRow(page, BotRows[i], static_cast<int>(i)));
}

// Lays out one swatch per palette entry and appends its toggle in palette order, so the position
// in theme.colors is also the colour index passed to GetSnakeColor.
void BuildColourPage(Node& page, UITheme& theme, size_t count) {
    Outlined(Label(page, "TxtHint", "Pick colours in order: they repeat along the body.", Mid, {680.0f, 40.0f}, {0.0f, 250.0f}, {.size = 24.0f, .color = {0.85f, 0.86f, 0.96f, 1.0f}}), Outline);
    Label(page, "TxtPrice", "50 coins a colour, up to 20", Mid, {680.0f, 34.0f}, {0.0f, 214.0f}, {.size = 22.0f, .color = Gold});
    engine::ToggleGroup* group = MakeGroup(page, "ColorGroup", true);
    constexpr int columns = 7;
    constexpr float cell = 94.0f;
    const engine::Handle<UITheme> self(&theme);
    for (size_t i = 0; i < count; ++i) {
        const int col = static_cast<int>(i) % columns;
        const int row = static_cast<int>(i) / columns;
        Node* node = Child(page, fmt::format("ToggleColor{:02}", i));
        // Columns are centred around column 3: swatch 0 is at x -282, y 140, and swatch 9 (column
        // 2, row 1) at x -94, y 46. Five rows, 35 colours, end at y -279, just inside the page's
        // lower edge at -280; a sixth row would leave it.
        Centre(*node, {cell - 8.0f, cell - 8.0f}, {(static_cast<float>(col) - (columns - 1) * 0.5f) * cell, 140.0f - cell * static_cast<float>(row)});
        engine::Image* swatch = AddImage(*node, "snake/segment", {.raycast = true});
        // Without the catalogue the swatches are all white, but the toggles still exist and keep
        // their indices.
        swatch->color = ResSnake::Ins ? ResSnake::Ins->GetSnakeColor(static_cast<int>(i)) : White;
        auto* toggle = node->AddComponent<engine::Toggle>();
        toggle->graphic = CornerCheck(*node, {cell - 8.0f, cell - 8.0f}, 40.0f);
        toggle->graphicFadeDuration = 0.0f;
        toggle->SetGroup(group);
        // The listener passes on only the new state, not the index, so UITheme has to find out
        // from its own list which swatch changed.
        toggle->AddValueChangedListener([self](bool on) {
            if (UITheme* t = self.Get()) t->OnColorValueChange(on);
        });
        theme.colors.push_back(toggle);
    }
}

// Eyes and mouths go into the single list theme.faces, eyes first. An index below the eye count is
// an eye, and the rest are mouths offset by that count: with 16 eyes, faces[16] is mouth 0. Adding
// anything between the two loops would shift the mouths.
void BuildFacePage(Node& page, UITheme& theme, size_t eyes, size_t mouths) {
    engine::ToggleGroup* group = MakeGroup(page, "FaceGroup", true);
    const engine::Handle<UITheme> self(&theme);
    // This lambda captures by reference, which is fine as it is called only inside this function.
    // The listener it creates outlives the call and therefore copies the handle instead.
    auto addFace = [&](const std::string& name, glm::vec2 cell, glm::vec2 pos, const engine::Sprite* sprite,
                       glm::vec2 pictureSize) {
        Node* node = Child(page, name);
        Centre(*node, cell, pos);
        engine::Image* bg = AddImage(*node, "ui/panel", {.sliced = true, .raycast = true});
        bg->color = {0.93f, 0.91f, 1.0f, 1.0f};
        // Faces are drawn for a white head: show them on one.
        engine::Image* head = Picture(*node, "Head", "snake/head", {cell.y - 10.0f, cell.y - 10.0f});
        head->color = {0.96f, 0.96f, 1.0f, 1.0f};
        engine::Image* face = Picture(*node, "Face", "", pictureSize);
        // The caller passes a sprite that is already looked up, from the catalogue or from Art, so
        // it is assigned directly and not by name.
        face->sprite = sprite;
        auto* toggle = node->AddComponent<engine::Toggle>();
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
    Outlined(Label(page, "TxtEyes", "Eyes", Mid, {680.0f, 40.0f}, {0.0f, 256.0f}, {.size = 28.0f, .color = White, .align = TextAnchor::MiddleLeft, .bold = true}), Outline);
    constexpr float eyeCell = 84.0f;
    for (size_t i = 0; i < eyes; ++i) {
        const int col = static_cast<int>(i) % 8;
        const int row = static_cast<int>(i) / 8;
        // The catalogue's sprite wins; without a catalogue the art is looked up by a two-digit
        // name, so index 3 becomes eyes/eye03.
        const engine::Sprite* sprite = res ? res->GetSnakeEye(static_cast<int>(i)) : Art(fmt::format("eyes/eye{:02}", i));
        // Eight columns centred on 3.5: eye 9 (column 1, row 1) lands at x -210, y 106. Sixteen
        // eyes fill two rows; a third would sit at y 22 and run into the "Mouths" heading at y 40.
        addFace(fmt::format("ToggleEye{:02}", i), {eyeCell - 6.0f, eyeCell - 6.0f},
                {(static_cast<float>(col) - 3.5f) * eyeCell, 190.0f - eyeCell * static_cast<float>(row)}, sprite,
                {56.0f, 35.0f});
    }
    Outlined(Label(page, "TxtMouths", "Mouths", Mid, {680.0f, 40.0f}, {0.0f, 40.0f}, {.size = 28.0f, .color = White, .align = TextAnchor::MiddleLeft, .bold = true}), Outline);
    constexpr float mouthW = 134.0f;
    for (size_t i = 0; i < mouths; ++i) {
        const int col = static_cast<int>(i) % 5;
        const int row = static_cast<int>(i) / 5;
        const engine::Sprite* sprite = res ? res->GetSnakeMouth(static_cast<int>(i)) : Art(fmt::format("mouths/mouth{:02}", i));
        // Mouth cells are wider, five to a row, at y -26 and -110. An eleventh mouth would start a
        // row at y -194, on top of the price line at -196.
        addFace(fmt::format("ToggleMouth{:02}", i), {mouthW - 8.0f, eyeCell - 6.0f},
                {(static_cast<float>(col) - 2.0f) * mouthW, -26.0f - eyeCell * static_cast<float>(row)}, sprite,
                {48.0f, 24.0f});
    }
    Label(page, "TxtPrice", "The first change of eye or mouth costs 50 coins", Mid, {680.0f, 34.0f}, {0.0f, -196.0f}, {.size = 22.0f, .color = Gold});
}

// The preview snake: segments under the CharacterTheme node, tail first so the head (the
// last child) is drawn on top.
CharacterTheme* BuildPreview(Node& layModel) {
    constexpr int segments = 22;
    Node* node = Child(layModel, "Character");
    Centre(*node, {10.0f, 10.0f}, {0.0f, 58.0f});
    engine::Image* eye = nullptr;
    engine::Image* mouth = nullptr;
    for (int i = segments - 1; i >= 0; --i) {
        const bool isHead = i == 0;
        Node* seg = Child(*node, isHead ? "Head" : fmt::format("Body{:02}", i));
        // Sizes taper towards the tail: Body01 is 82.6 units and Body21 54.6, against 92 for the
        // head. The segments are all stacked on the same centre here.
        const float size = isHead ? 92.0f : 84.0f - 1.4f * static_cast<float>(i);
        Centre(*seg, {size, size});
        AddImage(*seg, isHead ? "snake/head" : "snake/segment");
        if (isHead) {
            // Eye and mouth sizes are fractions of the head's size, so they keep their proportions
            // if 92 changes. Now the eye is 57.5 units wide and the mouth sits about 24.4 below
            // the centre.
            eye = Picture(*seg, "Eye", "eyes/eye00", {size * 160.0f / 256.0f, size * 100.0f / 256.0f});
            mouth = Picture(*seg, "Mouth", "mouths/mouth00", {size * 120.0f / 256.0f, size * 60.0f / 256.0f},
                            {0.0f, -size * 68.0f / 256.0f});
        }
    }
    auto* character = node->AddComponent<CharacterTheme>();
    // Both pointers are set by now, since the loop's last step is i == 0, the head.
    character->eye = eye;
    character->mouth = mouth;
    return character;
}

// On a landscape screen the 720-unit column would use a third of the width at a little over
// half the size; there the screen is laid out in two columns, the preview (with the top bar)
// on the left, the tabs and their page on the right, both drawn larger. Portrait keeps the
// one column. Re-checked every frame, so a resized window switches at once.
class ThemeArrangement : public engine::Component {
public:
    // Filled by BuildThemeScreen after the component is added. Put skips a handle that yields no
    // node, so an empty one is harmless to the layout pass.
    engine::Handle<Node> topBar, layModel, tabs;
    std::array<engine::Handle<Node>, 3> pages;

    void Update() override {
        const glm::vec2 size = engine::RectTransform::Of(GetNode())->Size();
        // The height check keeps a 0 by 0 root from counting as wide, because 0 >= 0 would hold. A
        // 1280 by 720 root is wide; 900 by 800, a ratio of 1.125, stays in one column.
        const bool wide = size.y > 0.0f && size.x >= size.y * 1.25f;
        // Nothing is placed again until the size or the mode changes, so the check each frame
        // stays cheap.
        if (wide == _wide && size == _size) return;
        _wide = wide;
        _size = size;
        wide ? Columns(size) : Column();
    }

private:
    static constexpr float ColumnWidth = 720.0f;
    static constexpr float Gap = 40.0f;
    // The 84 is also the drop from tabs to page in Columns; change both together.
    static constexpr float RightHeight = 84.0f + 560.0f; // tabs and a page

    static void Put(Node* node, glm::vec2 anchor, glm::vec2 pos, float scale) {
        if (!node) return;
        auto* rt = engine::RectTransform::Of(*node);
        // SetAnchor takes a size as well, so the current sizeDelta is handed back to keep the
        // node's size while its anchor changes.
        rt->SetAnchor(anchor, rt->sizeDelta);
        rt->anchoredPosition = pos;
        node->SetLocalScale({scale, scale, 1.0f});
    }
    // Repeats the anchors and offsets given in BuildThemeScreen and resets the scale to 1, undoing
    // Columns. A position changed there must be changed here too, or the first Update overrides
    // it.
    void Column() {
        Put(topBar.Get(), {0.5f, 1.0f}, {0.0f, -12.0f}, 1.0f);
        Put(layModel.Get(), {0.5f, 1.0f}, {0.0f, -140.0f}, 1.0f);
        Put(tabs.Get(), {0.5f, 1.0f}, {0.0f, -624.0f}, 1.0f);
        for (auto& page : pages) Put(page.Get(), {0.5f, 0.0f}, {0.0f, 18.0f}, 1.0f);
    }
    void Columns(glm::vec2 size) {
        // The smaller of the width and height fits wins, held between 1 and 1.35. For 1920 by 1080
        // the width gives 1800 / 1440 = 1.25 and the height 1000 / 644 = 1.55, so the scale is
        // 1.25.
        const float scale = std::clamp(std::min((size.x - 3.0f * Gap) / (2.0f * ColumnWidth), (size.y - 2.0f * Gap) / RightHeight), 1.0f, 1.35f);
        // Half a scaled column plus half the gap puts the column centres at -x and +x with Gap
        // between them: at scale 1.25, x is 470.
        const float x = (ColumnWidth * scale + Gap) * 0.5f;
        // Centres the right column vertically but keeps at least Gap above it: for a height of
        // 1080 at scale 1.25, (1080 - 805) / 2 gives a top of -137.5.
        const float top = -std::max(Gap, (size.y - RightHeight * scale) * 0.5f);
        Put(topBar.Get(), {0.5f, 1.0f}, {-x, top}, scale);
        // 128 is the distance between the bar at -12 and the stage at -140 in Column, scaled along
        // with the parts.
        Put(layModel.Get(), {0.5f, 1.0f}, {-x, top - 128.0f * scale}, scale);
        Put(tabs.Get(), {0.5f, 1.0f}, {x, top}, scale);
        for (auto& page : pages) Put(page.Get(), {0.5f, 1.0f}, {x, top - 84.0f * scale}, scale);
    }

    bool _wide = false;
    // No real size is negative, so the first Update differs from this value and does the first
    // layout.
    glm::vec2 _size{-1.0f};
};

} // namespace

engine::Node* BuildThemeScreen(engine::Scene& scene, engine::Node* canvas) {
    Node* root = scene.CreateNode("Theme", canvas);
    root->SetActive(false);
    engine::RectTransform::Of(*root)->StretchToParent();
    AddImage(*root, "", {.raycast = true})->color = ScreenBg; // takes the touches of the whole screen
    auto* theme = root->AddComponent<UITheme>();
    const engine::Handle<UITheme> self(theme);
    // Turns a UITheme method without arguments into a click callback that looks the handle up at
    // click time.
    auto bind = [self](void (UITheme::*fn)()) {
        return [self, fn] {
            if (UITheme* t = self.Get()) (t->*fn)();
        };
    };

    ResSnake* res = ResSnake::Ins;
    if (!res) engine::Log().warn("BuildThemeScreen: no resource catalogue; default toggle counts used");
    // The fallback counts fill whole rows of their grids: 28 colours in four rows of 7, 16 eyes in
    // two of 8 and 10 mouths in two of 5.
    const size_t colours = res ? res->colors.size() : 28;
    const size_t eyes = res ? res->eyes.size() : 16;
    const size_t mouths = res ? res->mouths.size() : 10;

    // Top bar: back, title, coin balance and the video-coin offer.
    Node* top = Child(*root, "TopBar");
    Place(*top, {0.5f, 1.0f}, {720.0f, 120.0f}, {0.0f, -12.0f});
    IconButton(*top, "BtnBack", "ui/icons/back", 92.0f, {0.5f, 0.5f}, {-300.0f, 0.0f}, bind(&UITheme::OnBtnBack));
    Outlined(Label(*top, "TxtTitle", "Theme", Mid, {260.0f, 60.0f}, {-120.0f, 0.0f}, {.size = 44.0f, .color = White, .align = TextAnchor::MiddleLeft, .bold = true}), Outline);
    Node* coin = Child(*top, "Coin");
    Centre(*coin, {200.0f, 64.0f}, {170.0f, 0.0f});
    auto* atlas = coin->AddComponent<UIAtlas>();
    atlas->bg = AddImage(*coin, "ui/panel_dark", {.sliced = true});
    atlas->icon = Picture(*coin, "Icon", "ui/icons/coin", {54.0f, 54.0f}, {-72.0f, 0.0f});
    atlas->label = Outlined(Label(*coin, "TxtCoin", "0", Mid, {130.0f, 50.0f}, {22.0f, 2.0f}, {.size = 30.0f, .color = Gold, .bold = true}), Outline);
    atlas->label->shrinkToFit = true; // a long balance is drawn smaller, inside the widget
    theme->lblCoin = atlas;
    IconButton(*top, "BtnCoin", "ui/icons/video", 84.0f, {0.5f, 0.5f}, {312.0f, 0.0f}, bind(&UITheme::OnBtnCoin));

    // The stage with the preview, the revoke and the buy button.
    Node* layModel = Child(*root, "LayModel");
    Place(*layModel, {0.5f, 1.0f}, {680.0f, 470.0f}, {0.0f, -140.0f});
    AddImage(*layModel, "ui/panel_dark", {.sliced = true});
    Picture(*layModel, "Glow", "snake/glow", {460.0f, 460.0f}, {0.0f, 40.0f})->color = {0.55f, 0.6f, 1.0f, 0.25f};
    theme->layModel = layModel;
    theme->leader = Child(*layModel, "Leader");
    Centre(*theme->leader, {10.0f, 10.0f}, {0.0f, -150.0f});
    CharacterTheme* character = BuildPreview(*layModel);
    theme->character = character;
    MakeButton(*layModel, "BtnRevoke", "ui/button_orange", {190.0f, 72.0f}, {-218.0f, -182.0f}, "Reset", 28.0f,
               bind(&UITheme::OnBtnRevoke));
    UIButton* buy = MakeButton(*layModel, "BtnBuy", "ui/button_green", {230.0f, 72.0f}, {206.0f, -182.0f}, "0", 30.0f,
                               bind(&UITheme::OnBtnBuy), "ui/icons/coin");
    buy->GetNode().SetActive(false); // shown once the pending skin has a price
    theme->btnBuy = buy;
    // The preview and the screen hold the same button, so hiding or relabelling it through either
    // one affects both.
    character->btnBuy = buy;

    // Tabs and their pages.
    engine::ToggleGroup* tabs = MakeGroup(*root, "TabGroup", false);
    Node* tabBar = Child(*root, "Tabs");
    Place(*tabBar, {0.5f, 1.0f}, {720.0f, 72.0f}, {0.0f, -624.0f});
    theme->tg1 = MakeTab(*tabBar, "TogglePowerUps", "Power-ups", {222.0f, 70.0f}, {-228.0f, 0.0f}, tabs);
    theme->tg2 = MakeTab(*tabBar, "ToggleColors", "Colours", {222.0f, 70.0f}, {0.0f, 0.0f}, tabs);
    theme->tg3 = MakeTab(*tabBar, "ToggleFaces", "Faces", {222.0f, 70.0f}, {228.0f, 0.0f}, tabs);
    // Switched on before the listeners are attached, so this first selection does not reach
    // OnToggleChange while the pages do not exist yet.
    theme->tg1->SetIsOn(true);
    for (engine::Toggle* tg : {theme->tg1, theme->tg2, theme->tg3}) {
        tg->AddValueChangedListener([self](bool on) {
            if (UITheme* t = self.Get()) t->OnToggleChange(on);
        });
    }

    auto page = [&](const std::string& name) {
        Node* node = Child(*root, name);
        // The three pages share one rectangle, so they overlap until the inactive ones are hidden.
        Place(*node, {0.5f, 0.0f}, {700.0f, 560.0f}, {0.0f, 18.0f});
        return node;
    };
    theme->page1 = page("Page1");
    theme->page2 = page("Page2");
    theme->page3 = page("Page3");
    BuildUpgradePage(*theme->page1, *theme);
    BuildColourPage(*theme->page2, *theme, colours);
    BuildFacePage(*theme->page3, *theme, eyes, mouths);
    auto* arrangement = root->AddComponent<ThemeArrangement>();
    arrangement->topBar = engine::Handle<Node>(top);
    arrangement->layModel = engine::Handle<Node>(layModel);
    arrangement->tabs = engine::Handle<Node>(tabBar);
    arrangement->pages = {engine::Handle<Node>(theme->page1), engine::Handle<Node>(theme->page2),
                          engine::Handle<Node>(theme->page3)};
    // Makes up for the first tab selection, which no listener heard, now that the pages and their
    // lists are complete.
    theme->OnToggleChange(true);
    return root;
}

} // namespace Arvella
