/*
 * Builds the revive, match result, leave-match and level-up dialogs and registers their builders
 * as scene templates. A builder receives an empty root, dresses it as a panel, adds the dialog's
 * component, and then hangs the pictures, labels and buttons below it. Parts that change at run
 * time are handed over through the component's fields, and touches come back through button
 * callbacks that hold a plain pointer to that component. The component must therefore exist before
 * the buttons are made, and must live as long as they do. Nothing is shared between builders
 * except the helpers for the title and the close button.
 */
#include "scene/MatchEndLayouts.h"

#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "framework/UIButton.h"
#include "frontend/ExitGameDlg.h"
#include "frontend/GameOverDlg.h"
#include "frontend/GameReviveDlg.h"
#include "frontend/LevelUpDlg.h"
#include "scene/HomeLayout.h"

namespace Arvella {

namespace {

using namespace FrontUi;

constexpr glm::vec2 Top{0.5f, 1.0f};
constexpr glm::vec2 Mid{0.5f, 0.5f};
constexpr glm::vec2 Bottom{0.5f, 0.0f};

// The title ribbon at the top of a panel.
void Title(engine::Node& root, const std::string& text, float width) {
    // The ribbon straddles the panel's upper edge. Its centre is 8 units above the edge and it is
    // 96 tall, so it reaches 56 above and 40 below. The label is 40 narrower than the ribbon,
    // which leaves 20 free at each end.
    engine::Node* ribbon = Rect(&root, "Ribbon", Top, {width, 96.0f}, {0.0f, 8.0f});
    Picture(ribbon, "ui/button_orange")->raycastTarget = false;
    LabelAt(ribbon, "TxtTitle", Mid, {width - 40.0f, 80.0f}, {0.0f, 4.0f}, text, 42.0f, White, true, true);
}

UIButton* Close(engine::Node& root, std::function<void()> onClick) {
    // The centre lies 14 units in from the corner on both axes. With a half size of 40, the button
    // sticks out 26 units beyond the panel's top and right edges.
    return IconButton(&root, "BtnClose", "ui/icons/close", {1.0f, 1.0f}, {80.0f, 80.0f}, {-14.0f, -14.0f},
                      std::move(onClick));
}

void BuildRevive(engine::Node& root) {
    DialogPanel(root, {600.0f, 700.0f});
    auto* dlg = root.AddComponent<GameReviveDlg>();
    Title(root, "Revive?", 380.0f);
    Close(root, [dlg] { dlg->OnBtnClose(); });
    LabelAt(&root, "TxtHint", Top, {520.0f, 50.0f}, {0.0f, -110.0f}, "Carry on with your score", 30.0f, InkSoft, true);

    engine::Node* ringBg = Rect(&root, "RingBg", Mid, {290.0f, 290.0f}, {0.0f, 50.0f});
    Picture(ringBg, "ui/timer_ring_bg")->raycastTarget = false;
    // The same rectangle as the background ring, so the filled part covers it exactly. Moving or
    // resizing one means doing the same to the other, and the number in the middle follows them.
    engine::Node* ring = Rect(&root, "ImgTimer", Mid, {290.0f, 290.0f}, {0.0f, 50.0f});
    dlg->imgTimer = Picture(ring, "ui/timer_ring", Gold);
    // The fill settings come after Picture, which picks the image type itself. Without the Filled
    // type the ring would be drawn whole, whatever amount the dialog sets.
    dlg->imgTimer->type = engine::ImageType::Filled;
    dlg->imgTimer->fillMethod = engine::FillMethod::Radial360;
    dlg->imgTimer->fillOrigin = 2; // from the top
    dlg->imgTimer->fillClockwise = false;
    dlg->imgTimer->raycastTarget = false;
    dlg->lblTimer = LabelAt(&root, "TxtTimer", Mid, {200.0f, 140.0f}, {0.0f, 52.0f}, "6", 110.0f, White, true, true);
    dlg->lblTimer->outlineWidth = 4.0f;

    // The two offers mirror each other about the middle: 250 wide with centres at -135 and 135,
    // they span -260 to -10 and 10 to 260, a gap of 20 inside the 600 wide panel.
    UIButton* coin = TextButton(&root, "BtnCoin", "ui/button_orange", "100", Bottom, {250.0f, 110.0f},
                                {-135.0f, 110.0f}, [dlg] { dlg->OnBtnCoin(); }, "ui/icons/coin");
    (void)coin;
    TextButton(&root, "BtnFree", "ui/button_green", "Free", Bottom, {250.0f, 110.0f}, {135.0f, 110.0f},
               [dlg] { dlg->OnBtnFree(); }, "ui/icons/video")
        ->padDefault = true;
    // Each hint shares its button's x. The button's lower edge is at 110 - 55 = 55 and the hint's
    // upper edge at 36 + 18 = 54, so a taller button would run into its hint.
    LabelAt(&root, "TxtCoinHint", Bottom, {250.0f, 36.0f}, {-135.0f, 36.0f}, "pay coins", 24.0f, InkSoft);
    LabelAt(&root, "TxtFreeHint", Bottom, {250.0f, 36.0f}, {135.0f, 36.0f}, "watch a video", 24.0f, InkSoft);
}

void BuildGameOver(engine::Node& root) {
    DialogPanel(root, {640.0f, 920.0f});
    auto* dlg = root.AddComponent<GameOverDlg>();
    Title(root, "Game Over", 400.0f);
    Close(root, [dlg] { dlg->OnBtnClose(); });

    engine::Node* rank = Rect(&root, "Rank", Mid, {520.0f, 130.0f}, {0.0f, 275.0f});
    Picture(rank, "ui/panel_dark", glm::vec4(1.0f, 1.0f, 1.0f, 0.9f))->raycastTarget = false;
    LabelAt(rank, "TxtRankCaption", {0.0f, 0.5f}, {200.0f, 60.0f}, {120.0f, 0.0f}, "Rank", 34.0f, White, true);
    // Rank and score end at the same right edge although their widths differ: 520 - 140 + 120 =
    // 500 here, and 520 - 170 + 150 = 500 for the score. Widening one of them means moving its
    // centre left by half the increase.
    dlg->lblRank = LabelAt(rank, "TxtRank", {1.0f, 0.5f}, {240.0f, 90.0f}, {-140.0f, 2.0f}, "", 64.0f, Gold, true,
                           true);

    engine::Node* score = Rect(&root, "Score", Mid, {520.0f, 130.0f}, {0.0f, 130.0f});
    Picture(score, "ui/panel_dark", glm::vec4(1.0f, 1.0f, 1.0f, 0.9f))->raycastTarget = false;
    LabelAt(score, "TxtScoreCaption", {0.0f, 0.5f}, {200.0f, 60.0f}, {120.0f, 0.0f}, "Score", 34.0f, White, true);
    dlg->lblWeight = LabelAt(score, "TxtWeight", {1.0f, 0.5f}, {300.0f, 90.0f}, {-170.0f, 2.0f}, "", 52.0f, White,
                             true, true);
    // A tag on the score panel's upper edge when the score beats the stored best.
    engine::Node* best = Rect(score, "NewBest", {1.0f, 1.0f}, {190.0f, 52.0f}, {-110.0f, 0.0f});
    Picture(best, "ui/button_orange")->raycastTarget = false;
    LabelAt(best, "TxtNewBest", Mid, {180.0f, 46.0f}, {0.0f, 3.0f}, "New best!", 28.0f, White, true, true);
    // Hidden from the start, so a result that is no record needs no extra step; the dialog gets
    // the node itself to switch on.
    best->SetActive(false);
    dlg->newBest = best;

    // What the match earned: coins and experience, side by side.
    engine::Node* earned = Rect(&root, "Earned", Mid, {520.0f, 70.0f}, {0.0f, 10.0f});
    engine::Node* coinIcon = Rect(earned, "IcoCoin", {0.0f, 0.5f}, {56.0f, 56.0f}, {60.0f, 0.0f});
    Picture(coinIcon, "ui/icons/coin")->raycastTarget = false;
    dlg->lblEarnCoin = LabelAt(earned, "TxtCoin", {0.0f, 0.5f}, {150.0f, 56.0f}, {170.0f, 2.0f}, "+0", 36.0f, Ink,
                               true);
    // Left alignment keeps the amount next to its icon however many digits it has: the icon ends
    // at 60 + 28 = 88 and the label starts at 170 - 75 = 95.
    dlg->lblEarnCoin->alignment = engine::TextAnchor::MiddleLeft;
    engine::Node* expIcon = Rect(earned, "IcoExp", {0.0f, 0.5f}, {56.0f, 56.0f}, {300.0f, 0.0f});
    Picture(expIcon, "ui/icons/exp")->raycastTarget = false;
    dlg->lblEarnExp = LabelAt(earned, "TxtExp", {0.0f, 0.5f}, {170.0f, 56.0f}, {420.0f, 2.0f}, "+0 exp", 36.0f, Ink,
                              true);
    dlg->lblEarnExp->alignment = engine::TextAnchor::MiddleLeft;

    // The player's level and the bar filling toward the next one.
    engine::Node* lvl = Rect(&root, "Lvl", Mid, {520.0f, 70.0f}, {0.0f, -90.0f});
    engine::Node* badge = Rect(lvl, "LvlBadge", {0.0f, 0.5f}, {64.0f, 64.0f}, {60.0f, 0.0f});
    Picture(badge, "ui/button_orange")->raycastTarget = false;
    dlg->lblLvl = LabelAt(badge, "TxtLvl", Mid, {64.0f, 64.0f}, {0.0f, 2.0f}, "0", 30.0f, White, true, true);
    constexpr float barWidth = 400.0f;
    engine::Node* bar = Rect(lvl, "LvlBar", {0.0f, 0.5f}, {barWidth, 30.0f}, {310.0f, 0.0f});
    Picture(bar, "ui/level_bar_bg")->raycastTarget = false;
    engine::Node* fill = Rect(bar, "LvlFill", {0.0f, 0.5f}, {0.0f, 30.0f});
    // With the pivot on the left edge the fill grows to the right only; a centred pivot would
    // spread it both ways from the bar's left end. It starts at width 0.
    engine::RectTransform::Of(*fill)->pivot = {0.0f, 0.5f};
    Picture(fill, "ui/level_bar_fill")->raycastTarget = false;
    dlg->lvlFill = engine::RectTransform::Of(*fill);
    // The full width goes to the dialog along with the fill's rectangle, from the same constant
    // that sizes the bar. A half-full bar is then 200 units wide, and a resized bar stays in step.
    dlg->lvlBarWidth = barWidth;
    // Centred under the bar rather than the panel: the level row's left edge is at -260 and the
    // bar's centre 310 further, which gives x = 50.
    dlg->lblNext = LabelAt(&root, "TxtNext", Mid, {400.0f, 40.0f}, {50.0f, -150.0f}, "", 26.0f, InkSoft, true);

    // Sharing keeps the match's last seconds as a clip (the desktop host) or shares the score;
    // it has a line of its own between the level's line and the buttons, clear of both.
    TextButton(&root, "BtnShareClip", "ui/button_grey", "Share clip", Bottom, {260.0f, 66.0f}, {0.0f, 235.0f},
               [dlg] { dlg->OnBtnShareClip(); }, "ui/icons/share");
    // Three buttons in a row, their captions at one size that fits beside the icons ("Home",
    // the widest, included: at a larger size it alone was drawn smaller).
    constexpr glm::vec2 buttonSize{200.0f, 110.0f};
    // Three widths of 200 at a spacing of 208 leave gaps of 8 and end at 308 on either side, 12
    // short of the edge of the 640 wide panel. The order matters, because the last entry is picked
    // by index below.
    UIButton* row[] = {
        TextButton(&root, "BtnShare", "ui/button_blue", "Rate", Bottom, buttonSize, {-208.0f, 95.0f},
                   [dlg] { dlg->OnBtnShare(); }, "ui/icons/star"),
        TextButton(&root, "BtnWatch", "ui/button_orange", "Replay", Bottom, buttonSize, {0.0f, 95.0f},
                   [dlg] { dlg->OnBtnWatchReplay(); }),
        TextButton(&root, "BtnRePlay", "ui/button_green", "Home", Bottom, buttonSize, {208.0f, 95.0f},
                   [dlg] { dlg->OnBtnRePlay(); }, "ui/icons/back")};
    for (UIButton* b : row) b->label->fontSize = 27.0f;
    row[2]->padDefault = true; // home
}

// There is no corner close button here, so the player answers with one of the two buttons.
// Staying, not leaving, is marked as the pad's default.
void BuildGameExit(engine::Node& root) {
    DialogPanel(root, {580.0f, 480.0f});
    auto* dlg = root.AddComponent<ExitGameDlg>();
    Title(root, "Leave match?", 400.0f);
    LabelAt(&root, "TxtBody", Mid, {480.0f, 140.0f}, {0.0f, 50.0f},
            "This match will not count: no score, experience or coins.", 30.0f, Ink, true);
    TextButton(&root, "BtnClose", "ui/button_green", "Stay", Bottom, {220.0f, 104.0f}, {-125.0f, 80.0f},
               [dlg] { dlg->OnBtnClose(); })
        ->padDefault = true;
    TextButton(&root, "BtnSure", "ui/button_orange", "Leave", Bottom, {220.0f, 104.0f}, {125.0f, 80.0f},
               [dlg] { dlg->OnBtnSure(); });
}

void BuildLvlUp(engine::Node& root) {
    DialogPanel(root, {560.0f, 640.0f});
    auto* dlg = root.AddComponent<LevelUpDlg>();
    // Made before the title, so the ribbon lies over the rays. They are centred at 70 with a half
    // size of 280, so they reach 350, past the panel's upper edge at 320 and in behind the ribbon.
    engine::Node* rays = Rect(&root, "Flash", Mid, {560.0f, 560.0f}, {0.0f, 70.0f});
    dlg->flash = Picture(rays, "ui/rays", glm::vec4(1.0f, 0.86f, 0.4f, 0.85f));
    dlg->flash->raycastTarget = false;
    Title(root, "Level up!", 380.0f);
    engine::Node* badge = Rect(&root, "Badge", Mid, {270.0f, 270.0f}, {0.0f, 70.0f});
    Picture(badge, "ui/icons/star")->raycastTarget = false;
    dlg->lblLvl = LabelAt(&root, "TxtLvl", Mid, {240.0f, 130.0f}, {0.0f, 58.0f}, "0", 92.0f, White, true, true);
    dlg->lblLvl->outlineWidth = 5.0f;

    engine::Node* share = Rect(&root, "ToggleShare", Bottom, {220.0f, 56.0f}, {0.0f, 190.0f});
    engine::Node* box = Rect(share, "Check", {0.0f, 0.5f}, {52.0f, 52.0f}, {30.0f, 0.0f});
    // The label and the mark take no touches, which leaves the box as the part of this row whose
    // touches are not turned off.
    Picture(box, "ui/check_off");
    engine::Node* mark = Rect(box, "Mark", Mid, {52.0f, 52.0f});
    auto* on = Picture(mark, "ui/check_on");
    on->raycastTarget = false;
    LabelAt(share, "TxtShare", {0.0f, 0.5f}, {150.0f, 50.0f}, {140.0f, 0.0f}, "Share", 30.0f, Ink, true);
    auto* toggle = share->AddComponent<engine::Toggle>();
    toggle->graphic = on;
    // Starts ticked without raising a change notification, so building the dialog does not count
    // as the player's choice.
    toggle->SetIsOnWithoutNotify(true);
    dlg->tgShare = toggle;

    TextButton(&root, "BtnSure", "ui/button_green", "Great!", Bottom, {280.0f, 110.0f}, {0.0f, 80.0f},
               [dlg] { dlg->OnBtnSure(); })
        ->padDefault = true;
}

} // namespace

// The keys are the ones declared in the class, so code that opens a dialog should use those
// constants rather than repeat the strings.
void MatchEndLayouts::Register(engine::Scene& scene) {
    scene.RegisterTemplate(Revive, BuildRevive);
    scene.RegisterTemplate(GameOver, BuildGameOver);
    scene.RegisterTemplate(GameExit, BuildGameExit);
    scene.RegisterTemplate(LvlUp, BuildLvlUp);
}

} // namespace Arvella
