/*
 * Builds the home screen as a node tree and keeps its buttons in step with the dialogs that are
 * wired. The FrontUi helpers make the rectangles, pictures, labels and buttons; the builders below
 * place them and store in UIHome the parts it changes later. Clicks go to UIHome's handlers
 * through a captured pointer, which holds because the component sits on the root above the
 * buttons. Build leaves the screen inactive, and SyncButtons has to run again once the dialogs are
 * set.
 */
#include "scene/HomeLayout.h"

#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerBlocker.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "framework/UIButton.h"
#include "frontend/CharacterHome.h"
#include "frontend/ResSnake.h"
#include "frontend/UIHome.h"
#include "scene/LayoutKit.h"

#include <array>

namespace Arvella {

namespace FrontUi {

// Positions are offsets from the anchor point to the centre of the new node. With anchor {0, 1},
// size 360 x 128 and pos {198, -84}, the node starts 18 units from the parent's left edge and 20
// below its top.
engine::Node* Rect(engine::Node* parent, const std::string& name, glm::vec2 anchor, glm::vec2 size, glm::vec2 pos) {
    engine::Node* node = LayoutKit::Child(*parent, name);
    LayoutKit::Place(*node, anchor, size, pos)->pivot = {0.5f, 0.5f}; // `pos` places the centre
    return node;
}

engine::Node* Stretch(engine::Node* parent, const std::string& name) {
    engine::Node* node = LayoutKit::Child(*parent, name);
    LayoutKit::Stretch(*node);
    return node;
}

// An empty sprite name leaves a plain coloured rectangle, or an image whose sprite the caller sets
// afterwards. A sprite with a border is drawn sliced, so its corners keep their shape at any size.
engine::Image* Picture(engine::Node* node, const std::string& sprite, glm::vec4 color) {
    auto* image = node->AddComponent<engine::Image>();
    image->color = color;
    if (!sprite.empty()) {
        image->sprite = engine::SpriteLibrary::Current().Get(sprite);
        if (image->sprite && image->sprite->HasBorder()) image->type = engine::ImageType::Sliced;
    }
    return image;
}

// Adds the text to `node` itself. Wrapping is on by default, so callers that need a single line
// turn it off on the returned label.
engine::Text* Label(engine::Node* node, const std::string& text, float size, glm::vec4 color, bool bold,
                    bool outline) {
    engine::Text* label = LayoutKit::AddText(*node, text, {.size = size, .color = color, .bold = bold, .wrap = true});
    return outline ? LayoutKit::Outlined(label, glm::vec4(Ink.r, Ink.g, Ink.b, 0.9f), 2.5f) : label;
}

engine::Text* LabelAt(engine::Node* parent, const std::string& name, glm::vec2 anchor, glm::vec2 size, glm::vec2 pos,
                      const std::string& text, float fontSize, glm::vec4 color, bool bold, bool outline) {
    return Label(Rect(parent, name, anchor, size, pos), text, fontSize, color, bold, outline);
}

UIButton* TextButton(engine::Node* parent, const std::string& name, const std::string& sprite,
                     const std::string& text, glm::vec2 anchor, glm::vec2 size, glm::vec2 pos,
                     std::function<void()> onClick, const std::string& iconSprite) {
    engine::Node* node = Rect(parent, name, anchor, size, pos);
    Picture(node, sprite);
    auto* button = node->AddComponent<UIButton>();
    // An empty function is not registered, since calling one would throw.
    if (onClick) button->AddClickListener(std::move(onClick));
    // The caption has the button to itself, or the part right of the icon, inside margins;
    // a caption wider than that is drawn smaller rather than over the icon or the edge.
    float left = 14.0f;
    const float right = 14.0f;
    if (!iconSprite.empty()) {
        // The icon is sized from the button's height. For 316 x 132 it is 81.84 wide and starts at
        // 18.48, so the caption begins at 106.32.
        const float s = size.y * 0.62f;
        const float iconLeft = size.y * 0.14f;
        engine::Node* icon = Rect(node, "Icon", {0.0f, 0.5f}, {s, s}, {iconLeft + s * 0.5f, 3.0f});
        Picture(icon, iconSprite)->raycastTarget = false;
        button->icon = icon;
        left = iconLeft + s + 6.0f;
    }
    // Anchored to the left edge, so the centre is `left` plus half the remaining width. In the
    // 316-wide button with an icon the caption is 195.68 wide and centred at 204.16, which ends it
    // at 302, 14 short of the right edge.
    engine::Node* labelNode = Rect(node, "Label", {0.0f, 0.5f}, {size.x - left - right, size.y},
                                   {left + (size.x - left - right) * 0.5f, 3.0f});
    button->label = Label(labelNode, text, size.y >= 100.0f ? 40.0f : 32.0f, White, true, true);
    button->label->wrap = false;
    // Works together with wrap being off: the caption stays on one line and gets smaller instead
    // of breaking.
    button->label->shrinkToFit = true;
    return button;
}

UIButton* IconButton(engine::Node* parent, const std::string& name, const std::string& sprite, glm::vec2 anchor,
                     glm::vec2 size, glm::vec2 pos, std::function<void()> onClick, const std::string& caption) {
    engine::Node* node = Rect(parent, name, anchor, size, pos);
    Picture(node, sprite);
    auto* button = node->AddComponent<UIButton>();
    if (onClick) button->AddClickListener(std::move(onClick));
    if (!caption.empty()) {
        // The caption straddles the bottom edge: 34 high and centred 8 below it, it reaches 25
        // units under the button. Rows of captioned buttons must leave room for that.
        engine::Text* t = LabelAt(node, "Caption", {0.5f, 0.0f}, {size.x + 60.0f, 34.0f}, {0.0f, -8.0f}, caption,
                                  24.0f, White, true, true);
        button->label = t;
    }
    return button;
}

// Turns `root` itself into the panel, centred on its parent; no child node is added.
void DialogPanel(engine::Node& root, glm::vec2 size) {
    engine::RectTransform::Of(root)->SetAnchor({0.5f, 0.5f}, size);
    Picture(&root, "ui/panel");
    root.AddComponent<engine::PointerBlocker>();
}

} // namespace FrontUi

namespace {

using namespace FrontUi;

constexpr int DemoSegments = 22;
constexpr float DemoScale = 0.65f;
constexpr float SegmentSize = 96.0f;

// The demo snake: segments as UI pictures, the last child being the head.
void BuildDemoSnake(engine::Node* home) {
    // A node without size that only carries the scale: a 96-unit segment appears 62.4 units wide.
    engine::Node* root = Rect(home, "DemoSnake", {0.5f, 0.5f}, {0.0f, 0.0f}, {0.0f, 60.0f});
    root->SetLocalScale({DemoScale, DemoScale, 1.0f});
    // A sibling of the snake's root rather than a child, so DemoScale does not apply to its
    // position.
    engine::Node* leader = Rect(home, "DemoLeader", {0.5f, 0.5f}, {0.0f, 0.0f});
    const ResSnake* res = ResSnake::Ins;
    // Segment i takes entry i % 4, giving colours in pairs along the body. The index is then
    // wrapped to the palette's size, so a short palette cannot be overrun: with 8 colours, 9
    // becomes 1. Without a catalogue or colours each segment gets the same green.
    const std::array<int, 4> pattern{9, 9, 4, 4};
    auto colorAt = [res, &pattern](int i) {
        if (!res || res->colors.empty()) return glm::vec4(0.45f, 0.85f, 0.55f, 1.0f);
        return res->GetSnakeColor(pattern[static_cast<size_t>(i) % pattern.size()] % static_cast<int>(res->colors.size()));
    };
    // Runs from the tail to the head because later siblings are drawn over earlier ones; counting
    // upwards would put the head under the body.
    for (int i = DemoSegments - 1; i >= 0; --i) {
        engine::Node* seg = Rect(root, i == 0 ? "Head" : "Body" + std::to_string(i), {0.5f, 0.5f},
                                 {SegmentSize, SegmentSize});
        Picture(seg, i == 0 ? "snake/head" : "snake/segment", colorAt(i))->raycastTarget = false;
        if (i == 0) {
            // Face parts scale with SegmentSize. At 96 the eyes are 60 x 37.5, and the mouth is 45
            // x 22.5, set 25.5 below the centre.
            const float eyeW = SegmentSize * 160.0f / 256.0f;
            engine::Node* eyes = Rect(seg, "Eyes", {0.5f, 0.5f}, {eyeW, eyeW * 100.0f / 160.0f});
            auto* eyeImg = Picture(eyes, "");
            // Without the catalogue the sprite is fetched from the library by name, so the demo
            // snake still has a face. The mouth does the same.
            eyeImg->sprite = res ? res->GetSnakeEye(2) : engine::SpriteLibrary::Current().Get("eyes/eye02");
            eyeImg->raycastTarget = false;
            const float mouthW = SegmentSize * 120.0f / 256.0f;
            engine::Node* mouth = Rect(seg, "Mouth", {0.5f, 0.5f}, {mouthW, mouthW * 0.5f},
                                       {0.0f, -SegmentSize * 0.68f / 2.56f});
            auto* mouthImg = Picture(mouth, "");
            mouthImg->sprite = res ? res->GetSnakeMouth(1) : engine::SpriteLibrary::Current().Get("mouths/mouth01");
            mouthImg->raycastTarget = false;
        }
    }
    auto* walker = root->AddComponent<CharacterHome>();
    walker->leader = leader;
}

void BuildPlayerCard(engine::Node* home, UIHome* ui) {
    UIButton* card = IconButton(home, "BtnInfo", "ui/panel_dark", {0.0f, 1.0f}, {360.0f, 128.0f}, {198.0f, -84.0f},
                                [ui] { ui->OnBtnInfo(); });
    // IconButton takes no colour, so the card's slight transparency is set on its image
    // afterwards.
    card->GetNode().GetComponent<engine::Image>()->color = glm::vec4(1.0f, 1.0f, 1.0f, 0.92f);
    engine::Node* n = &card->GetNode();
    engine::Node* iconNode = Rect(n, "Icon", {0.0f, 0.5f}, {92.0f, 92.0f}, {62.0f, 0.0f});
    ui->icon = Picture(iconNode, "ui/icons/profile");
    ui->icon->raycastTarget = false;
    ui->lblNick = LabelAt(n, "TxtNick", {0.0f, 0.5f}, {220.0f, 40.0f}, {232.0f, 26.0f}, "", 28.0f, White, true);
    // The label spans 122 to 342 on the 360-wide card, and left alignment keeps a short name next
    // to the icon, which ends at 108.
    ui->lblNick->alignment = engine::TextAnchor::MiddleLeft;
    ui->lblNick->wrap = false;
    ui->lblNick->shrinkToFit = true; // a chosen name of up to 16 wide characters stays on the card

    engine::Node* badge = Rect(n, "LvlBadge", {0.0f, 0.5f}, {54.0f, 54.0f}, {132.0f, -24.0f});
    Picture(badge, "ui/button_orange")->raycastTarget = false;
    ui->lblLvl = LabelAt(badge, "TxtLvl", {0.5f, 0.5f}, {54.0f, 54.0f}, {0.0f, 2.0f}, "0", 26.0f, White, true, true);
    engine::Node* bar = Rect(n, "LvlBar", {0.0f, 0.5f}, {UIHome::LvlBarWidth, 26.0f}, {258.0f, -24.0f});
    Picture(bar, "ui/level_bar_bg")->raycastTarget = false;
    engine::Node* fill = Rect(bar, "LvlFill", {0.0f, 0.5f}, {0.0f, 26.0f});
    // Rect centres the pivot; moving it to the left edge pins the fill to the start of the bar, so
    // a change of width grows it to the right only. It starts at width 0. OwnInfoDlg's level
    // source, set in GameScene, reads this width back.
    engine::RectTransform::Of(*fill)->pivot = {0.0f, 0.5f};
    ui->lvlProgress = Picture(fill, "ui/level_bar_fill");
    ui->lvlProgress->raycastTarget = false;
}

void BuildCoins(engine::Node* home, UIHome* ui) {
    engine::Node* pill = Rect(home, "Coins", {1.0f, 1.0f}, {262.0f, 76.0f}, {-152.0f, -70.0f});
    Picture(pill, "ui/panel_dark", glm::vec4(1.0f, 1.0f, 1.0f, 0.92f))->raycastTarget = false;
    engine::Node* icon = Rect(pill, "Icon", {0.0f, 0.5f}, {70.0f, 70.0f}, {20.0f, 2.0f});
    Picture(icon, "ui/icons/coin")->raycastTarget = false;
    // Between the coin (to 55) and the video button (from 194), a little clear of both; a
    // long balance is drawn smaller rather than under them.
    ui->lblCoin = LabelAt(pill, "TxtCoin", {0.5f, 0.5f}, {128.0f, 60.0f}, {-6.0f, 2.0f}, "0", 32.0f, Gold, true);
    ui->lblCoin->wrap = false;
    ui->lblCoin->shrinkToFit = true;
    // A child of the pill, which is why SyncButtons looks it up as "Coins/BtnCoin".
    UIButton* plus = IconButton(pill, "BtnCoin", "ui/button_green", {1.0f, 0.5f}, {64.0f, 64.0f}, {-36.0f, 0.0f},
                                [ui] { ui->OnBtnCoin(); });
    engine::Node* v = Rect(&plus->GetNode(), "Icon", {0.5f, 0.5f}, {44.0f, 44.0f}, {0.0f, 2.0f});
    Picture(v, "ui/icons/video")->raycastTarget = false;

    // Belongs to the home root, not to the pill, so hiding the coins would not hide it. Its top
    // edge is 24 units below the pill.
    IconButton(home, "BtnSet", "ui/icons/settings", {1.0f, 1.0f}, {76.0f, 76.0f}, {-62.0f, -170.0f},
               [ui] { ui->OnBtnSet(); });
}

void BuildTitle(engine::Node* home) {
    engine::Text* t = LabelAt(home, "TxtTitle", {0.5f, 1.0f}, {640.0f, 120.0f}, {0.0f, -290.0f}, "ARVELLA", 96.0f,
                              White, true, true);
    // Replaces the 2.5 outline that Label has just set, so it has to come after LabelAt.
    t->outlineWidth = 5.0f;
    t->shadowColor = glm::vec4(0.05f, 0.04f, 0.11f, 0.55f);
    t->shadowOffset = {0.0f, -6.0f};
    LabelAt(home, "TxtSubtitle", {0.5f, 1.0f}, {640.0f, 44.0f}, {0.0f, -370.0f}, "grow the longest snake", 30.0f,
            glm::vec4(1.0f, 0.93f, 0.74f, 1.0f), true, true);
}

void BuildSideButtons(engine::Node* home, UIHome* ui) {
    // Both columns step by 140. With buttons 104 high that leaves 36 between them, of which the
    // caption takes 25.
    const glm::vec2 size{104.0f, 104.0f};
    UIButton* signIn = IconButton(home, "BtnSignIn", "ui/icons/signin", {0.0f, 0.5f}, size, {78.0f, 190.0f},
                                  [ui] { ui->OnBtnSignIn(); }, "Sign in");
    // The badge is centred 10 units inside the button's top right corner, so it overhangs the edge
    // by 5 on both sides.
    engine::Node* tip = Rect(&signIn->GetNode(), "TipSignIn", {1.0f, 1.0f}, {30.0f, 30.0f}, {-10.0f, -10.0f});
    ui->tipSignIn = Picture(tip, "ui/button_orange", glm::vec4(1.0f, 0.35f, 0.3f, 1.0f));
    ui->tipSignIn->raycastTarget = false;
    LabelAt(tip, "Mark", {0.5f, 0.5f}, {30.0f, 30.0f}, {0.0f, 1.0f}, "!", 22.0f, White, true);
    IconButton(home, "BtnTask", "ui/icons/star", {0.0f, 0.5f}, size, {78.0f, 50.0f}, [ui] { ui->OnBtnTask(); },
               "Tasks");
    IconButton(home, "BtnRank", "ui/icons/leaderboard", {0.0f, 0.5f}, size, {78.0f, -90.0f},
               [ui] { ui->OnBtnRank(); }, "Ranks");
    // The chest widget goes here when the scene has one, far enough below "Ranks" for the
    // ready chest's glow.
    Rect(home, "ChestPlace", {0.0f, 0.5f}, {120.0f, 120.0f}, {84.0f, -276.0f});

    IconButton(home, "BtnTheme", "ui/icons/theme", {1.0f, 0.5f}, size, {-78.0f, 190.0f}, [ui] { ui->OnBtnTheme(); },
               "Theme");
    IconButton(home, "BtnMarket", "ui/icons/shop", {1.0f, 0.5f}, size, {-78.0f, 50.0f}, [ui] { ui->OnBtnMarket(); },
               "Shop");
    UIButton* noAd = IconButton(home, "BtnNoAd", "ui/icons/noad", {1.0f, 0.5f}, size, {-78.0f, -90.0f},
                                [ui] { ui->OnBtnRemove(); }, "No ads");
    // UIHome gets the node rather than the button, so the whole entry can be switched off with its
    // caption. SyncButtons does not touch this one.
    ui->btnNoAd = &noAd->GetNode();
}

void BuildModeButtons(engine::Node* home, UIHome* ui) {
    // At 170 either side of the middle, two buttons 316 wide leave a gap of 24. Only this one is
    // marked padDefault.
    TextButton(home, "BtnEndless", "ui/button_green", "Endless", {0.5f, 0.0f}, {316.0f, 132.0f}, {-170.0f, 190.0f},
               [ui] { ui->OnBtnEndless(); }, "ui/icons/play_endless")
        ->padDefault = true;
    TextButton(home, "BtnTiming", "ui/button_blue", "Timing", {0.5f, 0.0f}, {316.0f, 132.0f}, {170.0f, 190.0f},
               [ui] { ui->OnBtnTiming(); }, "ui/icons/play_timing");
    // The hints share the buttons' x offsets and width, so each stays centred under its own
    // button; moving a button means moving its hint too.
    LabelAt(home, "TxtEndlessHint", {0.5f, 0.0f}, {316.0f, 34.0f}, {-170.0f, 100.0f}, "until you are caught", 24.0f,
            glm::vec4(1.0f, 1.0f, 1.0f, 0.85f), false, true);
    LabelAt(home, "TxtTimingHint", {0.5f, 0.0f}, {316.0f, 34.0f}, {170.0f, 100.0f}, "seven minutes", 24.0f,
            glm::vec4(1.0f, 1.0f, 1.0f, 0.85f), false, true);
}

} // namespace

// Creates the screen under `canvas` and returns its UIHome. The demo snake is built first so that
// the title, card and buttons are drawn over it.
UIHome* HomeLayout::Build(engine::Node* canvas) {
    engine::Node* home = Stretch(canvas, "Home");
    home->SetActive(false); // shown by the activity's creation
    auto* ui = home->AddComponent<UIHome>();
    BuildDemoSnake(home);
    BuildTitle(home);
    BuildPlayerCard(home, ui);
    BuildCoins(home, ui);
    BuildSideButtons(home, ui);
    BuildModeButtons(home, ui);
    // Runs before the caller has had a chance to set `dialogs`, and with no theme screen assumed.
    // The caller sets them and calls SyncButtons again, as GameScene::Build does; otherwise the
    // buttons keep this state.
    SyncButtons(*ui, false);
    return ui;
}

// Takes a snapshot: it checks whether each dialog function is set, without calling it, so a later
// change to `dialogs` shows only after another call. Ranks, the no-ads entry and the two mode
// buttons are left as they are.
void HomeLayout::SyncButtons(UIHome& home, bool themeAvailable) {
    engine::Node& n = home.GetNode();
    auto show = [&n](const char* name, bool on) {
        // Nodes are found by the names the builders gave them. A name that is not found is skipped
        // silently, so renaming a button there means renaming it here.
        if (engine::Node* b = n.Find(name)) b->SetActive(on);
    };
    const UIHome::Dialogs& d = home.dialogs;
    // The player card stays (it shows the nickname and level); it only stops being a button.
    if (engine::Node* card = n.Find("BtnInfo"))
        if (auto* b = card->GetComponent<UIButton>()) b->SetEnabled(static_cast<bool>(d.ownInfo));
    show("Coins/BtnCoin", static_cast<bool>(d.videoCoin));
    show("BtnSet", static_cast<bool>(d.setting));
    show("BtnSignIn", static_cast<bool>(d.signIn));
    show("BtnTask", static_cast<bool>(d.task));
    show("BtnMarket", static_cast<bool>(d.market));
    // The theme screen is not one of the dialogs, so the caller says whether it exists; GameScene
    // passes whether its theme node is non-null.
    show("BtnTheme", themeAvailable);
}

} // namespace Arvella
