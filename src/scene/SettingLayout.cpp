/*
 * Builds the settings dialog: a tab bar over three pages that hold the option switches, the arena
 * pictures and the food sets. The builder stores the toggles and pages in SettingDlg and connects
 * their changes to its methods; it reads and saves no settings itself. Listeners go through a
 * handle to the dialog, so a late event finds nothing to call. Several steps depend on order: the
 * first tab is switched on before its listener exists, and certain children must keep their
 * position under a toggle.
 */
#include "scene/SettingLayout.h"

#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "framework/UIButton.h"
#include "frontend/ResSnake.h"
#include "frontend/SettingDlg.h"
#include "scene/LayoutKit.h"
#include "scene/ThemeWidgets.h"

#include <fmt/format.h>

#include <string>

namespace Arvella {

namespace {

using namespace LayoutKit;
using namespace ThemeWidgets;
using engine::Node;
using engine::TextAnchor;

// Makes one row of the options page. The whole row takes the touch, not just the switch, because
// its background is the toggle's target.
engine::Toggle* MakeOption(Node& page, const std::string& name, const std::string& text, float y) {
    constexpr glm::vec2 size{540.0f, 96.0f};
    Node* node = Child(page, name);
    Centre(*node, size, {0.0f, y});
    engine::Image* bg = AddImage(*node, "ui/panel", {.sliced = true, .raycast = true});
    bg->color = {0.97f, 0.93f, 0.86f, 1.0f};
    auto* toggle = node->AddComponent<engine::Toggle>();
    toggle->targetGraphic = bg;
    // Child 0: the switch; child 1: the label.
    engine::Image* off = Picture(*node, "Switch", "ui/toggle_off", {112.0f, 60.0f}, {190.0f, 0.0f});
    // The "on" picture is a child of the "off" one at the same size and place. Showing it covers
    // the off state, so the toggle has a single graphic to drive.
    engine::Image* on = Picture(off->GetNode(), "On", "ui/toggle_on", {112.0f, 60.0f});
    toggle->graphic = on;
    Label(*node, "TxtLabel", text, Mid, {400.0f, 50.0f}, {-36.0f, 0.0f}, {.size = 32.0f, .color = SettingDlg::colorY, .align = TextAnchor::MiddleLeft, .bold = true});
    return toggle;
}

void BuildSetting(Node& root) {
    auto* dlg = root.AddComponent<SettingDlg>();
    dlg->SetCanceledOnTouchOutside(true);
    const engine::Handle<SettingDlg> self(dlg);
    // Turns a SettingDlg method into a listener. The inner function copies the handle and the
    // method pointer, so it stays valid after this builder returns, and it does nothing if the
    // dialog no longer exists.
    auto call = [self](void (SettingDlg::*fn)(bool)) {
        return [self, fn](bool on) {
            if (SettingDlg* d = self.Get()) (d->*fn)(on);
        };
    };
    DialogPanel(root, {640.0f, 940.0f}, "Settings", [self] {
        if (SettingDlg* d = self.Get()) d->OnBtnClose();
    });

    engine::ToggleGroup* tabs = MakeGroup(root, "TabGroup", false);
    Node* tabBar = Child(root, "Tabs");
    Centre(*tabBar, {600.0f, 70.0f}, {0.0f, 322.0f});
    // Tabs are 186 wide at steps of 194, which leaves 8 units between them; the three span 574 of
    // the bar's 600.
    dlg->tg1 = MakeTab(*tabBar, "ToggleOptions", "Options", {186.0f, 66.0f}, {-194.0f, 0.0f}, tabs);
    dlg->tg2 = MakeTab(*tabBar, "ToggleArena", "Arena", {186.0f, 66.0f}, {0.0f, 0.0f}, tabs);
    dlg->tg3 = MakeTab(*tabBar, "ToggleFood", "Food", {186.0f, 66.0f}, {194.0f, 0.0f}, tabs);
    // Switched on before the listeners are added: OnToggleChange would otherwise run here, while
    // the page pointers below are not yet set.
    dlg->tg1->SetIsOn(true);
    for (engine::Toggle* tg : {dlg->tg1, dlg->tg2, dlg->tg3}) tg->AddValueChangedListener(call(&SettingDlg::OnToggleChange));

    // The pages share one place, from -360 to 280, just under the tab bar, whose lower edge is at
    // 287. Nothing is hidden here, so the dialog decides which page shows.
    auto page = [&](const std::string& name) {
        Node* node = Child(root, name);
        Centre(*node, {600.0f, 640.0f}, {0.0f, -40.0f});
        return node;
    };
    dlg->page1 = page("Page1");
    dlg->page2 = page("Page2");
    dlg->page3 = page("Page3");

    // Options.
    struct Option {
        // A pointer to the dialog's member, so one loop can create each switch and store it in its
        // own field.
        engine::Toggle* SettingDlg::*field;
        const char* name;
        const char* text;
    };
    const Option options[] = {
        {&SettingDlg::setMusic, "ToggleMusic", "Music"},
        {&SettingDlg::setSound, "ToggleSound", "Sound"},
        {&SettingDlg::setInterface, "ToggleInterface", "Interface"},
        {&SettingDlg::setOverlay, "ToggleOverlay", "Overlay"},
        {&SettingDlg::setJoystick, "ToggleJoystick", "Joystick"},
    };
    // Rows are 96 tall at steps of 112: 220, 108, -4, -116 and -228. The loop leaves y at -340,
    // which the controls row below uses, so another option would push that row down too.
    float y = 220.0f;
    for (const Option& o : options) {
        engine::Toggle* tg = MakeOption(*dlg->page1, o.name, o.text, y);
        tg->AddValueChangedListener(call(&SettingDlg::OnToggleSet));
        dlg->*o.field = tg;
        y -= 112.0f;
    }
    // The match's control scheme: the button shows the scheme and switches to the next.
    {
        Node* row = Child(*dlg->page1, "RowControls");
        Centre(*row, {540.0f, 96.0f}, {0.0f, y});
        AddImage(*row, "ui/panel", {.sliced = true})->color = {0.97f, 0.93f, 0.86f, 1.0f};
        Label(*row, "TxtLabel", "Controls", Mid, {280.0f, 50.0f}, {-96.0f, 0.0f}, {.size = 32.0f, .color = SettingDlg::colorY, .align = TextAnchor::MiddleLeft, .bold = true});
        dlg->btnControls = MakeButton(*row, "BtnControls", "ui/button_green", {220.0f, 70.0f}, {140.0f, 0.0f}, "Pointer",
                                      28.0f, [self] {
                                          if (SettingDlg* d = self.Get()) d->OnBtnControls();
                                      });
    }

    // Arena backgrounds: each toggle shows the picture, its first child is the mark.
    Label(*dlg->page2, "TxtHint", "Arena background", Mid, {560.0f, 50.0f}, {0.0f, 250.0f}, {.size = 30.0f, .color = InkSoft, .bold = true});
    engine::ToggleGroup* bgGroup = MakeGroup(*dlg->page2, "BgGroup", false);
    const char* bgNames[] = {"Hexagons", "Tiles", "Lattice"};
    // Without a catalogue, or with an empty one, three backgrounds are offered, as many as there
    // are names above.
    const size_t bgCount = ResSnake::Ins && !ResSnake::Ins->bgs.empty() ? ResSnake::Ins->bgs.size() : 3;
    for (size_t i = 0; i < bgCount; ++i) {
        // Centres the row for whatever count: three give -190, 0 and 190, two give -95 and 95.
        const float x = (static_cast<float>(i) - (static_cast<float>(bgCount) - 1.0f) * 0.5f) * 190.0f;
        Node* node = Child(*dlg->page2, fmt::format("ToggleBG{}", i));
        Centre(*node, {170.0f, 170.0f}, {x, 100.0f});
        engine::Image* picture = AddImage(*node, fmt::format("arena/bg{}", i), {.raycast = true});
        // The catalogue's sprite replaces the one found by name, so the preview is the picture the
        // catalogue holds.
        if (ResSnake::Ins && i < ResSnake::Ins->bgs.size()) picture->sprite = ResSnake::Ins->bgs[i];
        auto* toggle = node->AddComponent<engine::Toggle>();
        // Created before the name label so that it stays the toggle's first child. It is not set
        // as the toggle's graphic and starts hidden.
        Node* mark = Child(*node, "Mark");
        engine::RectTransform::Of(*mark)->StretchToParent();
        engine::RectTransform::Of(*mark)->sizeDelta = {16.0f, 16.0f};
        AddImage(*mark, "ui/panel_dark", {.sliced = true})->color = {1.0f, 0.75f, 0.2f, 0.0f};
        Picture(*mark, "Frame", "ui/check_on", {60.0f, 60.0f}, {62.0f, 62.0f});
        mark->SetActive(false);
        // Entries past the named three are numbered from 1: index 3 becomes "Arena 4".
        Label(*node, "TxtName", i < 3 ? bgNames[i] : fmt::format("Arena {}", i + 1), Mid, {190.0f, 40.0f}, {0.0f, -112.0f}, {.size = 26.0f, .color = Ink, .bold = true});
        toggle->SetGroup(bgGroup);
        toggle->AddValueChangedListener(call(&SettingDlg::OnToggleBG));
        // Position i in this list belongs to background i, so the order of creation has to be
        // kept.
        dlg->bgs.push_back(toggle);
    }
    Label(*dlg->page2, "TxtNote", "Changes the arena at once", Mid, {560.0f, 40.0f}, {0.0f, -60.0f}, {.size = 24.0f, .color = InkSoft});

    // Food face sets: five pictures of each set.
    Label(*dlg->page3, "TxtHint", "Food pictures", Mid, {560.0f, 50.0f}, {0.0f, 260.0f}, {.size = 30.0f, .color = InkSoft, .bold = true});
    engine::ToggleGroup* faceGroup = MakeGroup(*dlg->page3, "FaceGroup", false);
    const char* faceNames[] = {"Tasty food", "Sweets", "Glowing gems"};
    // The picture numbers to show from each set; they are padded to two digits, so 3 in set 0
    // becomes "food/set0/food03".
    const int shown[] = {0, 1, 3, 12, 14};
    for (int i = 0; i < 3; ++i) {
        Node* node = Child(*dlg->page3, fmt::format("ToggleFace{}", i));
        // Rows are 150 tall and centred at 150, -20 and -190, with 20 units between them.
        Centre(*node, {560.0f, 150.0f}, {0.0f, 150.0f - 170.0f * static_cast<float>(i)});
        engine::Image* bg = AddImage(*node, "ui/panel_dark", {.sliced = true, .raycast = true});
        auto* toggle = node->AddComponent<engine::Toggle>();
        toggle->targetGraphic = bg;
        Outlined(Label(*node, "TxtName", faceNames[i], Mid, {300.0f, 36.0f}, {-100.0f, 44.0f}, {.size = 26.0f, .color = White, .align = TextAnchor::MiddleLeft, .bold = true}), Outline);
        for (int k = 0; k < 5; ++k)
            Picture(*node, fmt::format("Food{}", k), fmt::format("food/set{}/food{:02}", i, shown[k]), {58.0f, 58.0f},
                    {-220.0f + 76.0f * static_cast<float>(k), -22.0f});
        // The fifth picture is centred at 84 and ends at 113, so the tick at 220 stays clear of
        // the row of food.
        toggle->graphic = Picture(*node, "Check", "ui/check_on", {60.0f, 60.0f}, {220.0f, 0.0f});
        // No fade: the tick appears and goes at once when the choice moves to another set.
        toggle->graphicFadeDuration = 0.0f;
        toggle->SetGroup(faceGroup);
        toggle->AddValueChangedListener(call(&SettingDlg::OnToggleFace));
        dlg->faces.push_back(toggle);
    }
}

} // namespace

// The only name visible outside this source; the builder and its helpers stay local.
void RegisterSettingTemplate(engine::Scene& scene) { scene.RegisterTemplate(DlgSettingTemplate, BuildSetting); }

} // namespace Arvella
