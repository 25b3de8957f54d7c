/*
 * Builds the node trees of four dialogs and one home-screen widget, and gives each controller
 * pointers to the parts it drives. A dialog builder adds its controller to the root, calls Panel
 * for the frame, title and close button, then creates the contents and stores them in the
 * controller's fields. Siblings are created back to front, so moving a block also changes what
 * covers what. Texts that depend on the player's state are left empty here. The dialog builders
 * are reached through their registered names, while the widget is built by a direct call that
 * returns its node.
 */
#include "scene/RewardShopLayouts.h"

#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "framework/ToggleImage.h"
#include "framework/UIAtlas.h"
#include "framework/UIButton.h"
#include "frontend/ChargeData.h"
#include "frontend/ChestDlg.h"
#include "frontend/MarketDlg.h"
#include "frontend/MarketItem.h"
#include "frontend/OnlineChest.h"
#include "frontend/SignInDlg.h"
#include "frontend/SignInItem.h"
#include "frontend/VideoCoinDlg.h"
#include "scene/LayoutKit.h"

#include <string>

namespace Arvella {

namespace {

using namespace LayoutKit;

// The UI kit's colours.
constexpr glm::vec4 Ink{0.169f, 0.133f, 0.267f, 1.0f};   // the outline plum, for text on light panels
constexpr glm::vec4 Gold{1.0f, 0.82f, 0.22f, 1.0f};
// Black at 35 percent; tints the cover over a claimed day so that the card still shows through.
constexpr glm::vec4 Shade{0.0f, 0.0f, 0.0f, 0.35f};
// The same plum as Ink, slightly transparent, drawn around white and gold text.
constexpr glm::vec4 InkOutline{0.169f, 0.133f, 0.267f, 0.9f};

// A sliced kit button with a centred bold label (and optionally an icon left of it).
UIButton* MakeButton(engine::Node& parent, const std::string& name, const std::string& sprite, glm::vec2 anchor,
                     glm::vec2 size, glm::vec2 pos, const std::string& text, float textSize = 34.0f,
                     const std::string& icon = {}) {
    engine::Node* node = Child(parent, name);
    Place(*node, anchor, size, pos);
    engine::Image* bg = AddImage(*node, sprite, {.sliced = true});
    // The background both takes the touch and is the graphic that the button tints, so the label
    // and icon need no touch handling of their own.
    bg->raycastTarget = true;
    auto* button = node->AddComponent<UIButton>();
    button->targetGraphic = bg;
    button->colors.disabledColor = {1.0f, 1.0f, 1.0f, 1.0f}; // a disabled look comes from its picture
    // The label keeps to one line inside the button's edges and right of the icon; a longer
    // one is drawn smaller.
    float left = 14.0f;
    // With an icon, a 340 x 104 button gets an icon 74.88 wide, text starting at 102.88 and a
    // label 223.12 wide. Without one, a 320 wide button keeps 14 units free at each end and has
    // 292 for its text.
    const float right = 14.0f;
    if (!icon.empty()) {
        engine::Node* ico = Child(*node, "Ico");
        const float side = size.y * 0.72f;
        Place(*ico, {0.0f, 0.5f}, {side, side}, {20.0f, 2.0f}); // the pivot is the left edge
        AddImage(*ico, icon, {.preserveAspect = true});
        button->icon = ico;
        left = 20.0f + side + 8.0f;
    }
    engine::Node* txt = Child(*node, "Txt");
    Place(*txt, {0.0f, 0.5f}, {size.x - left - right, size.y}, {left, 3.0f}); // from its left edge
    engine::Text* label = AddText(*txt, text, {.size = textSize, .color = White, .bold = true});
    label->shrinkToFit = true;
    label->outlineColor = InkOutline;
    label->outlineWidth = 2.5f;
    button->label = label;
    return button;
}

// A button that is nothing but its picture. No label or icon child is made, so callers must not
// reach for `label` on the result as they can with MakeButton.
UIButton* MakeIconButton(engine::Node& parent, const std::string& name, const std::string& icon, glm::vec2 anchor,
                         float side, glm::vec2 pos) {
    engine::Node* node = Child(parent, name);
    Place(*node, anchor, {side, side}, pos);
    engine::Image* img = AddImage(*node, icon, {.preserveAspect = true});
    img->raycastTarget = true;
    auto* button = node->AddComponent<UIButton>();
    button->targetGraphic = img;
    return button;
}

// The dialog's panel: the root rectangle with the panel picture, a ribbon with the title
// across its top edge and, when `closeButton`, a close button at the top right.
void Panel(engine::Node& root, glm::vec2 size, const std::string& title, bool dark, UIDialog* dlg, bool closeButton) {
    // Sizes the root itself, so contents anchored to its edges are laid out against this size.
    Place(root, {0.5f, 0.5f}, size);
    engine::Image* panel = AddImage(root, dark ? "ui/panel_dark" : "ui/panel", {.sliced = true});
    panel->raycastTarget = true; // the panel itself takes its touches
    engine::Node* ribbon = Child(root, "Title");
    Place(*ribbon, {0.5f, 1.0f}, {430.0f, 92.0f}, {0.0f, -4.0f});
    AddImage(*ribbon, "ui/button_orange", {.sliced = true});
    engine::Node* titleText = Child(*ribbon, "TxtTitle");
    // The title fills the ribbon and is then raised by 3 units, the same lift that MakeButton
    // gives its labels.
    engine::RectTransform::Of(*titleText)->StretchToParent();
    engine::RectTransform::Of(*titleText)->anchoredPosition = {0.0f, 3.0f};
    engine::Text* t = AddText(*titleText, title, {.size = 38.0f, .color = White, .bold = true});
    t->outlineColor = InkOutline;
    t->outlineWidth = 3.0f;
    if (!closeButton) return;
    UIButton* close = MakeIconButton(root, "BtnClose", "ui/icons/close", {1.0f, 1.0f}, 76.0f, {-18.0f, -18.0f});
    // Held as the base dialog type, so one helper serves every dialog here; the handle makes a
    // click harmless once the dialog is gone.
    const engine::Handle<UIDialog> self(dlg);
    close->AddClickListener([self] {
        if (UIDialog* d = self.Get()) d->Dismiss();
    });
}

// ---------------------------------------------------------------- sign-in

SignInItem* DayCard(engine::Node& parent, int index, glm::vec2 pos, glm::vec2 size) {
    // The index counts from 0 and the node name from 1: index 0 is "Day1" and index 6 is "Day7".
    engine::Node* card = Child(parent, "Day" + std::to_string(index + 1));
    Place(*card, {0.5f, 1.0f}, size, pos);
    engine::Image* bg = AddImage(*card, "ui/panel_dark", {.sliced = true});
    auto* toggle = card->AddComponent<ToggleImage>();
    // The card has two looks, blue for `open` and dark for `close`. It starts with the dark
    // picture, which matches `close`.
    toggle->open = Art("ui/button_blue");
    toggle->close = Art("ui/panel_dark");
    toggle->img = bg;
    auto* item = card->AddComponent<SignInItem>();
    item->toggle = toggle;
    // Day and reward texts start empty and are reached through the item's fields.
    item->lblDay = Label(*card, "TxtDay", "", {0.5f, 1.0f}, {size.x, 36.0f}, {0.0f, -26.0f}, {.size = 24.0f, .color = White, .bold = true});
    item->lblDay->outlineColor = InkOutline;

    engine::Node* pic = Child(*card, "IcoToday");
    // The seventh day shows a chest in place of a coin, in a larger box to suit its wider card.
    const bool last = index == 6;
    Place(*pic, {0.5f, 0.5f}, last ? glm::vec2(100.0f, 84.0f) : glm::vec2(68.0f, 68.0f), {0.0f, last ? 8.0f : 4.0f});
    item->icoToday = AddImage(*pic, last ? "ui/icons/chest_open" : "ui/icons/coin", {.preserveAspect = true});

    item->lblReward = Label(*card, "TxtReward", "", {0.5f, 0.0f}, {size.x, 40.0f}, {0.0f, 30.0f}, {.size = 32.0f, .color = Gold, .bold = true});
    item->lblReward->outlineColor = InkOutline;
    item->lblReward->outlineWidth = 2.5f;

    // The claimed mark: the card dimmed, with a tick.
    engine::Node* done = Child(*card, "IcoRewarded");
    // Created after the label, picture and reward so that it covers them. It is 10 units smaller
    // than the card in each direction, which leaves the card's rim undimmed.
    engine::RectTransform::Of(*done)->StretchToParent();
    engine::RectTransform::Of(*done)->sizeDelta = {-10.0f, -10.0f};
    item->icoRewarded = AddImage(*done, "ui/panel_dark", {.sliced = true});
    item->icoRewarded->color = Shade;
    engine::Node* tick = Child(*done, "Tick");
    Place(*tick, {0.5f, 0.5f}, {76.0f, 76.0f});
    AddImage(*tick, "ui/check_on", {.preserveAspect = true});
    return item;
}

// Lays out seven day cards, four above three, with the claim button below. `days` is filled in day
// order, so position 0 is the first day.
void BuildSignIn(engine::Node& root) {
    auto* dlg = root.AddComponent<SignInDlg>();
    Panel(root, {660.0f, 770.0f}, "DAILY REWARD", false, dlg, true);
    Label(root, "TxtHint", "Sign in every day for bigger rewards!", {0.5f, 1.0f}, {600.0f, 40.0f}, {0.0f, -96.0f}, {.size = 26.0f, .color = Ink});

    engine::Node* days = Child(root, "Days");
    engine::RectTransform::Of(*days)->StretchToParent();
    const glm::vec2 card{136.0f, 200.0f};
    const float gap = 14.0f;
    // 4 x 136 + 3 x 14 = 586, which leaves 37 units at either side of the 660 wide panel.
    const float rowWidth = 4.0f * card.x + 3.0f * gap;
    for (int i = 0; i < 4; ++i) {
        // Card centres fall at -225, -75, 75 and 225, so the row is symmetric about the panel's
        // middle.
        const float x = -rowWidth * 0.5f + card.x * 0.5f + static_cast<float>(i) * (card.x + gap);
        dlg->days.push_back(DayCard(*days, i, {x, -154.0f}, card));
    }
    // The second row starts at -368, one card and one gap lower. Its left edges are -293, -143 and
    // 7; the last card is 2 x 136 + 14 = 286 wide, so its centre is 150 and its right edge 293,
    // flush with the row above.
    for (int i = 4; i < 7; ++i) {
        const bool last = i == 6;
        const glm::vec2 size = last ? glm::vec2(card.x * 2.0f + gap, card.y) : card;
        const float left = -rowWidth * 0.5f + static_cast<float>(i - 4) * (card.x + gap);
        dlg->days.push_back(DayCard(*days, i, {left + size.x * 0.5f, -154.0f - card.y - gap}, size));
    }

    dlg->btnReward = MakeButton(root, "BtnClaim", "ui/button_green", {0.5f, 0.0f}, {320.0f, 104.0f}, {0.0f, 52.0f},
                                "CLAIM", 40.0f);
    dlg->btnReward->padDefault = true;
    // Both pictures of the claim button are handed over, so the dialog can switch between green
    // and grey. The button's own disabled tint is white and would show no difference.
    dlg->spRewardOn = Art("ui/button_green");
    dlg->spRewardOff = Art("ui/button_grey");
}

// ---------------------------------------------------------------- chest

void BuildChest(engine::Node& root) {
    // The parts for several states of the dialog are all created here and none is hidden, so
    // choosing what is visible is left to the controller.
    auto* dlg = root.AddComponent<ChestDlg>();
    Panel(root, {640.0f, 840.0f}, "ONLINE CHEST", true, dlg, true);

    // Made before the chest and centred on the same point, so the rays lie behind it.
    engine::Node* flash = Child(root, "Flash");
    Place(*flash, {0.5f, 0.5f}, {560.0f, 560.0f}, {0.0f, 70.0f});
    dlg->flash = AddImage(*flash, "ui/rays", {.preserveAspect = true});
    dlg->flash->color = {1.0f, 1.0f, 1.0f, 0.85f};

    engine::Node* chest = Child(root, "Chest");
    Place(*chest, {0.5f, 0.5f}, {260.0f, 260.0f}, {0.0f, 70.0f});
    dlg->chest = AddImage(*chest, "ui/icons/chest_closed", {.preserveAspect = true});
    // Holds the closed and open pictures; the chest image starts with the closed one.
    auto* toggle = chest->AddComponent<ToggleImage>();
    toggle->open = Art("ui/icons/chest_open");
    toggle->close = Art("ui/icons/chest_closed");

    dlg->lblTop = Label(root, "TxtTop", "", {0.5f, 1.0f}, {600.0f, 50.0f}, {0.0f, -112.0f}, {.size = 34.0f, .color = Gold, .bold = true});
    dlg->lblTop->outlineColor = InkOutline;
    dlg->lblTop->outlineWidth = 2.5f;
    dlg->lblOpen = Label(root, "TxtOpen", "Your chest is ready to open!", {0.5f, 0.0f}, {600.0f, 44.0f}, {0.0f, 230.0f}, {.size = 30.0f, .color = White, .bold = true});
    dlg->lblBottom = Label(root, "TxtBottom", "Watch a video to double your reward", {0.5f, 0.0f}, {600.0f, 44.0f}, {0.0f, 250.0f}, {.size = 28.0f, .color = White});

    // Measured from the panel's bottom, this button covers 110 to 214 and the double button 146 to
    // 250. They share that space and must not be shown together.
    UIButton* open = MakeButton(root, "BtnOpen", "ui/button_green", {0.5f, 0.0f}, {320.0f, 104.0f}, {0.0f, 110.0f},
                                "OPEN", 40.0f);
    open->padDefault = true;
    // The dialog keeps the button's node, which is enough to show or hide the button with its
    // label as one.
    dlg->btnOpen = &open->GetNode();
    UIButton* mul2 = MakeButton(root, "BtnMul2", "ui/button_blue", {0.5f, 0.0f}, {340.0f, 104.0f}, {0.0f, 146.0f},
                                "DOUBLE", 36.0f, "ui/icons/video");
    mul2->padDefault = true;
    dlg->btnMul2 = &mul2->GetNode();
    UIButton* skip = MakeButton(root, "BtnSkip", "ui/button_grey", {0.5f, 0.0f}, {200.0f, 64.0f}, {0.0f, 58.0f},
                                "SKIP", 26.0f);
    dlg->btnSkip = &skip->GetNode();
}

// ---------------------------------------------------------------- video coins

void BuildVideoCoin(engine::Node& root) {
    auto* dlg = root.AddComponent<VideoCoinDlg>();
    Panel(root, {600.0f, 640.0f}, "FREE COINS", false, dlg, true);

    engine::Node* video = Child(root, "IcoVideo");
    Place(*video, {0.5f, 0.5f}, {190.0f, 190.0f}, {-50.0f, 80.0f});
    AddImage(*video, "ui/icons/video", {.preserveAspect = true});
    // Its box reaches 20 units into the right side of the video icon's; being created later, the
    // coin lies on top.
    engine::Node* coin = Child(root, "IcoCoin");
    Place(*coin, {0.5f, 0.5f}, {110.0f, 110.0f}, {80.0f, 20.0f});
    AddImage(*coin, "ui/icons/coin", {.preserveAspect = true});
    // The figure comes from the dialog's constant, so the picture text follows a change of the
    // reward.
    engine::Text* amount = Label(root, "TxtReward", "+" + std::to_string(VideoCoinDlg::Reward), {0.5f, 0.5f}, {200.0f, 56.0f}, {165.0f, -26.0f}, {.size = 44.0f, .color = Gold, .bold = true});
    amount->outlineColor = InkOutline;
    amount->outlineWidth = 3.0f;
    // The hint has the line under the coin's "+100" to itself.
    Label(root, "TxtHint", "Watch a short video to get 100 coins.", {0.5f, 0.0f}, {560.0f, 44.0f}, {0.0f, 218.0f}, {.size = 28.0f, .color = Ink});

    UIButton* watch = MakeButton(root, "BtnWatch", "ui/button_green", {0.5f, 0.0f}, {340.0f, 104.0f}, {0.0f, 90.0f},
                                 "WATCH", 38.0f, "ui/icons/video");
    watch->padDefault = true;
    dlg->btnWatch = &watch->GetNode();
}

// ---------------------------------------------------------------- coin shop

void BuildMarket(engine::Node& root) {
    auto* dlg = root.AddComponent<MarketDlg>();
    const float rowHeight = 108.0f;
    const float rowGap = 10.0f;
    const float top = 110.0f;
    const float rows = static_cast<float>(ChargeData::SkuCharge.size());
    // The panel grows with the product list and has to be measured before Panel sizes the root.
    // Six products would give 110 + 648 + 50 + 40 = 848: the title area, the rows, the five gaps
    // between them and the bottom margin.
    const float height = top + rows * rowHeight + (rows - 1.0f) * rowGap + 40.0f;
    Panel(root, {640.0f, height}, "COIN SHOP", false, dlg, true);

    engine::Node* list = Child(root, "Rows");
    engine::RectTransform::Of(*list)->StretchToParent();
    for (size_t i = 0; i < ChargeData::SkuCharge.size(); ++i) {
        // The product's identifier names the row's node and is also stored in the item, tying the
        // row to what it sells.
        const std::string& sku = ChargeData::SkuCharge[i];
        engine::Node* row = Child(*list, sku);
        // Row tops step by 118: -110, -228, -346 and so on.
        const float y = -top - static_cast<float>(i) * (rowHeight + rowGap); // the pivot is the top edge
        Place(*row, {0.5f, 1.0f}, {580.0f, rowHeight}, {0.0f, y});
        AddImage(*row, "ui/panel_dark", {.sliced = true});
        auto* item = row->AddComponent<MarketItem>();
        item->sku = sku;
        // Kept in the order of the product list, so an index means the same product in both.
        dlg->items.push_back(item);

        // Bigger packs show a bigger heap: one to three coins.
        const int heap = i < 2 ? 1 : (i < 5 ? 2 : 3);
        for (int c = 0; c < heap; ++c) {
            engine::Node* coin = Child(*row, "IcoCoin" + std::to_string(c + 1));
            // Each further coin moves 16 right and 8 down: (22, 8), (38, 0), (54, -8). The third
            // ends at 118, just short of the reward text at 128.
            Place(*coin, {0.0f, 0.5f}, {64.0f, 64.0f},
                  {22.0f + 16.0f * static_cast<float>(c), 8.0f - 8.0f * static_cast<float>(c)});
            AddImage(*coin, "ui/icons/coin", {.preserveAspect = true});
        }
        engine::Node* reward = Child(*row, "TxtReward");
        Place(*reward, {0.0f, 0.5f}, {230.0f, 56.0f}, {128.0f, 2.0f});
        item->reward = AddText(*reward, "", {.size = 38.0f, .color = Gold, .bold = true});
        // Left-aligned, so amounts of different lengths start in one column.
        item->reward->alignment = engine::TextAnchor::MiddleLeft;
        item->reward->outlineColor = InkOutline;
        item->reward->outlineWidth = 2.5f;

        // The caption is empty until the item sets it; the button was still sized for one at 28
        // units.
        item->btnBuy = MakeButton(*row, "BtnBuy", "ui/button_green", {1.0f, 0.5f}, {210.0f, 80.0f}, {-20.0f, 0.0f},
                                  "", 28.0f);
    }
}

} // namespace

// Pairs each name with the builder that adds the matching controller, so the name alone decides
// which dialog comes up.
void RegisterRewardShopTemplates(engine::Scene& scene) {
    scene.RegisterTemplate(RewardShopLayouts::SignIn, BuildSignIn);
    scene.RegisterTemplate(RewardShopLayouts::Chest, BuildChest);
    scene.RegisterTemplate(RewardShopLayouts::VideoCoin, BuildVideoCoin);
    scene.RegisterTemplate(RewardShopLayouts::Market, BuildMarket);
    ChargeData::Init();
}

engine::Node* BuildOnlineChestWidget(engine::Scene& scene, engine::Node* parent) {
    engine::Node* root = scene.CreateNode(RewardShopLayouts::ChestWidget, parent);
    // The flag is remembered and put back at the end instead of being forced on, which leaves the
    // node as the scene created it.
    const bool wasActive = root->ActiveSelf();
    root->SetActive(false); // wired before its first enable reads the clock
    Place(*root, {0.5f, 0.5f}, {150.0f, 180.0f});

    // The rays and the "OPEN!" text share this parent, so the chest component can show or hide
    // both through its one `reward` pointer. It is created before the button and so lies behind
    // it.
    engine::Node* glow = Child(*root, "Reward");
    Place(*glow, {0.5f, 0.5f}, {160.0f, 160.0f}, {0.0f, 28.0f});
    engine::Image* rays = AddImage(*glow, "ui/rays", {.preserveAspect = true});
    rays->color = {1.0f, 0.95f, 0.6f, 0.9f};
    // 94 below the glow's centre at 28 is -66, exactly where the timer is centred: the text takes
    // the countdown's place.
    engine::Text* ready = Label(*glow, "TxtReady", "OPEN!", {0.5f, 0.5f}, {150.0f, 40.0f}, {0.0f, -94.0f}, {.size = 28.0f, .color = Gold, .bold = true});
    ready->outlineColor = InkOutline;
    ready->outlineWidth = 2.5f;

    UIButton* button = MakeIconButton(*root, "BtnChest", "ui/icons/chest_closed", {0.5f, 0.5f}, 124.0f, {0.0f, 28.0f});
    // The picture darkens to 85 percent when disabled, unlike the kit buttons above, which keep
    // full colour.
    button->colors.disabledColor = {0.85f, 0.85f, 0.85f, 1.0f};

    engine::Node* timer = Child(*root, "Timer");
    Place(*timer, {0.5f, 0.5f}, {124.0f, 46.0f}, {0.0f, -66.0f});
    // Joins the countdown's background and text, so the chest component needs one pointer for
    // both.
    auto* atlas = timer->AddComponent<UIAtlas>();
    atlas->bg = AddImage(*timer, "ui/toast", {.sliced = true});
    engine::Node* timerText = Child(*timer, "TxtTimer");
    engine::RectTransform::Of(*timerText)->StretchToParent();
    atlas->label = AddText(*timerText, "", {.size = 28.0f, .color = White, .bold = true});

    // Added once its parts exist, and given them while the node is inactive. The SetActive call
    // below has to stay after these assignments.
    auto* chest = root->AddComponent<OnlineChest>();
    chest->button = button;
    chest->lblTimer = atlas;
    chest->reward = glow;
    root->SetActive(wasActive);
    return root;
}

} // namespace Arvella
