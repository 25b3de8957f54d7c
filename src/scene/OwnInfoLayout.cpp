/*
 * Builds the profile dialog as a tree of nodes and hands the dialog component pointers to the
 * labels, bar and buttons it works with. Numbers start as "0" and the name as empty text, so the
 * dialog has to fill them in. Clicks travel the other way, through a handle back to the dialog's
 * own methods. The whole tree is made by one builder function registered as a scene template.
 */
#include "scene/OwnInfoLayout.h"

#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "framework/TextEntry.h"
#include "framework/UIAtlas.h"
#include "framework/UIButton.h"
#include "frontend/OwnInfoDlg.h"
#include "scene/LayoutKit.h"
#include "scene/ThemeWidgets.h"

#include <string>

namespace Arvella {

namespace {

using namespace LayoutKit;
using namespace ThemeWidgets;
using engine::Node;
using engine::TextAnchor;

// A profile row: icon, caption and the value (the atlas label).
UIAtlas* StatRow(Node& root, const std::string& name, const std::string& caption, const std::string& icon, float y) {
    // Offsets are from the row's centre. The caption box spans -190 to 90 and the value box 50 to
    // 250, so they share 40 units; aligning one left and the other right keeps short texts apart.
    Node* node = Child(root, name);
    Centre(*node, {540.0f, 80.0f}, {0.0f, y});
    auto* atlas = node->AddComponent<UIAtlas>();
    atlas->bg = AddImage(*node, "ui/panel_dark", {.sliced = true});
    atlas->icon = Picture(*node, "Icon", icon, {54.0f, 54.0f}, {-228.0f, 0.0f});
    Outlined(Label(*node, "TxtCaption", caption, Mid, {280.0f, 44.0f}, {-50.0f, 0.0f}, {.size = 28.0f, .color = {0.85f, 0.86f, 0.96f, 1.0f}, .align = TextAnchor::MiddleLeft}), Outline);
    atlas->label = Outlined(Label(*node, "TxtValue", "0", Mid, {200.0f, 44.0f}, {150.0f, 0.0f}, {.size = 30.0f, .color = Gold, .align = TextAnchor::MiddleRight, .bold = true}), Outline);
    return atlas;
}

// The dialog component comes first because everything built after it is stored in its fields or
// calls back into it.
void BuildOwnInfo(Node& root) {
    auto* dlg = root.AddComponent<OwnInfoDlg>();
    dlg->SetCanceledOnTouchOutside(true);
    // The click handlers copy this handle instead of the raw pointer and test Get() each time, so
    // a click that finds no dialog does nothing.
    const engine::Handle<OwnInfoDlg> self(dlg);
    DialogPanel(root, {620.0f, 960.0f}, "Profile", [self] {
        if (OwnInfoDlg* d = self.Get()) d->OnBtnClose();
    });

    Node* avatar = Child(root, "Avatar");
    Centre(*avatar, {150.0f, 150.0f}, {-180.0f, 240.0f});
    AddImage(*avatar, "ui/panel_dark", {.sliced = true});
    dlg->icon = Picture(*avatar, "Icon", "ui/icons/profile", {118.0f, 118.0f});
    // Behind the name while a rename starts with the whole name selected.
    Node* selection = Child(root, "NickSelection");
    // Slightly larger than the name's box: it spans -87 to 263 across, against -80 to 260 for the
    // label. Keep it created before TxtNick, as nothing else here sets which of the two lies
    // behind.
    Centre(*selection, {350.0f, 54.0f}, {88.0f, 282.0f});
    AddImage(*selection, "ui/panel", {.sliced = true, .color = {0.55f, 0.72f, 1.0f, 0.6f}});
    selection->SetActive(false);
    dlg->lblNick = Label(root, "TxtNick", "", Mid, {340.0f, 50.0f}, {90.0f, 282.0f}, {.size = 34.0f, .color = Ink, .align = TextAnchor::MiddleLeft, .bold = true});
    dlg->lblNick->shrinkToFit = true; // a long name (16 wide characters) fits the card
    // The entry sits on the label's own node and edits that same label, so the label has to exist
    // first and its shrinking applies to a typed name too.
    dlg->nickEntry = dlg->lblNick->GetNode().AddComponent<TextEntry>();
    dlg->nickEntry->label = dlg->lblNick;
    dlg->nickEntry->selection = selection;
    dlg->btnRename = MakeButton(root, "BtnRename", "ui/button_blue", {130.0f, 52.0f}, {222.0f, 226.0f}, "Rename", 24.0f,
                                [self] {
                                    if (OwnInfoDlg* d = self.Get()) d->OnBtnRename();
                                });
    Label(root, "TxtLv", "Level", Mid, {100.0f, 40.0f}, {-30.0f, 226.0f}, {.size = 26.0f, .color = InkSoft, .align = TextAnchor::MiddleLeft});
    dlg->lblLvl = Label(root, "TxtLvl", "0", Mid, {60.0f, 40.0f}, {50.0f, 226.0f}, {.size = 32.0f, .color = {0.015f, 0.37f, 1.0f, 1.0f}, .align = TextAnchor::MiddleLeft, .bold = true});
    // The width is the dialog's own constant, so the bar built here and the dialog's use of
    // BarWidth cannot drift apart.
    dlg->lvlProgress = LevelBar(root, "LevelBar", {OwnInfoDlg::BarWidth, 28.0f}, {165.0f, 180.0f});
    Picture(root, "ExpIcon", "ui/icons/exp", {44.0f, 44.0f}, {42.0f, 180.0f});

    Node* best = Child(root, "Best");
    Centre(*best, {540.0f, 120.0f}, {0.0f, 60.0f});
    AddImage(*best, "ui/button_orange", {.sliced = true});
    Picture(*best, "Icon", "ui/icons/leaderboard", {80.0f, 80.0f}, {-210.0f, 0.0f});
    Outlined(Label(*best, "TxtCaption", "Best score", Mid, {260.0f, 40.0f}, {-30.0f, 28.0f}, {.size = 28.0f, .color = White, .align = TextAnchor::MiddleLeft, .bold = true}), Outline);
    dlg->lblMaxScore = Outlined(Label(*best, "TxtMaxScore", "0", Mid, {360.0f, 56.0f}, {50.0f, -20.0f}, {.size = 44.0f, .color = White, .align = TextAnchor::MiddleLeft, .bold = true}), Outline);

    // The rows are 80 high and 90 apart, leaving gaps of 10. The first reaches up to -20, below
    // the card's edge at 0, and the last ends at -370, above the replay buttons' top at -393.
    dlg->lblSurvival = StatRow(root, "Survival", "Longest survival", "ui/icons/play_timing", -60.0f);
    dlg->lblKill = StatRow(root, "Kills", "Snakes defeated", "ui/icons/star", -150.0f);
    dlg->lblPlayTime = StatRow(root, "PlayTime", "Total play time", "ui/icons/signin", -240.0f);
    dlg->lblPlayNum = StatRow(root, "PlayNum", "Matches played", "ui/icons/play_endless", -330.0f);
    // The best kept match of each mode, to watch again; the mode's icon (as on the home
    // screen's buttons) names it, so the two captions stay short enough for one size.
    for (int m = 0; m < 2; ++m)
        dlg->btnBestReplay[m] = MakeButton(root, m == 0 ? "BtnBestEndless" : "BtnBestTiming", "ui/button_green",
                                           {264.0f, 64.0f}, {m == 0 ? -136.0f : 136.0f, -425.0f}, "Replay", 24.0f,
                                           [self, m] {
                                               // The mode index is copied, so each button reports
                                               // its own: 0 for Endless on the left, 1 for Timing
                                               // on the right. The loop's m would be gone by the
                                               // time of a click.
                                               if (OwnInfoDlg* d = self.Get()) d->OnBtnBestReplay(m);
                                           },
                                           m == 0 ? "ui/icons/play_endless" : "ui/icons/play_timing");
}

} // namespace

// The builder is a plain function with no captures, so it can serve many dialogs; each gets its
// own component and handle.
void RegisterOwnInfoTemplate(engine::Scene& scene) { scene.RegisterTemplate(DlgOwnInfoTemplate, BuildOwnInfo); }

} // namespace Arvella
