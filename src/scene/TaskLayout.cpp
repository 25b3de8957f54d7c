/*
 * Builds the tasks dialog as a tree of nodes and registers the builder under DlgTaskTemplate. The
 * root gets the TaskDlg component, and around it come the panel, a hint line, three rows from a
 * fixed table and an OK button. The panel's callback and the OK button both end in
 * TaskDlg::OnBtnClose.
 */
#include "scene/TaskLayout.h"

#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "framework/UIButton.h"
#include "frontend/TaskDlg.h"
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

void BuildTask(Node& root) {
    auto* dlg = root.AddComponent<TaskDlg>();
    dlg->SetCanceledOnTouchOutside(true);
    // The callbacks hold this handle instead of the raw pointer and test Get() before each use, so
    // a null result makes the click do nothing.
    const engine::Handle<TaskDlg> self(dlg);
    DialogPanel(root, {620.0f, 760.0f}, "Tasks", [self] {
        if (TaskDlg* d = self.Get()) d->OnBtnClose();
    });
    Label(root, "TxtHint", "New tasks are on their way!", Mid, {540.0f, 44.0f}, {0.0f, 230.0f}, {.size = 28.0f, .color = InkSoft});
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
    // Rows are centred at 120, -20 and -160. Each is 120 high and the step is 140, which leaves
    // gaps of 20. The last row ends at -220, 40 above the OK button; a fourth would run into it.
    float y = 120.0f;
    int index = 0;
    for (const Task& t : tasks) {
        Node* row = Child(root, fmt::format("Task{}", ++index));
        Centre(*row, {540.0f, 120.0f}, {0.0f, y});
        AddImage(*row, "ui/panel_dark", {.sliced = true});
        Picture(*row, "Icon", t.icon, {64.0f, 64.0f}, {-222.0f, 0.0f});
        // The task's line ends 10 units short of the Soon button (at one size for all three rows;
        // a longer line would be drawn smaller, not run under the button).
        engine::Text* line = Outlined(Label(*row, "TxtTask", t.text, Mid, {313.0f, 40.0f}, {-28.5f, 20.0f}, {.size = 26.0f, .color = White, .align = TextAnchor::MiddleLeft, .bold = true}), Outline);
        // The label spans -185 to 128 and the button starts at 198 - 60 = 138.
        line->shrinkToFit = true;
        // The coin's left edge, -168 - 17 = -185, lines up with the task text above it.
        Picture(*row, "Coin", "ui/icons/coin", {34.0f, 34.0f}, {-168.0f, -24.0f});
        Outlined(Label(*row, "TxtReward", t.reward, Mid, {120.0f, 36.0f}, {-86.0f, -24.0f}, {.size = 26.0f, .color = Gold, .align = TextAnchor::MiddleLeft, .bold = true}), Outline);
        // Only pictures and a label, with no click handler attached.
        Node* soon = Child(*row, "Soon");
        Centre(*soon, {120.0f, 56.0f}, {198.0f, 0.0f});
        AddImage(*soon, "ui/button_grey", {.sliced = true});
        Picture(*soon, "Lock", "ui/icons/lock", {30.0f, 30.0f}, {-38.0f, 2.0f});
        Outlined(Label(*soon, "TxtSoon", "Soon", Mid, {80.0f, 40.0f}, {16.0f, 2.0f}, {.size = 24.0f, .color = White, .bold = true}), Outline);
        y -= 140.0f;
    }
    MakeButton(root, "BtnOk", "ui/button_green", {240.0f, 80.0f}, {0.0f, -300.0f}, "OK", 32.0f, [self] {
        if (TaskDlg* d = self.Get()) d->OnBtnClose();
    });
}

} // namespace

void RegisterTaskTemplate(engine::Scene& scene) { scene.RegisterTemplate(DlgTaskTemplate, BuildTask); }

} // namespace Arvella
