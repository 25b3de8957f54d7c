#include "scene/ReplayLayout.h"

#include "engine/core/Node.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/UIButton.h"
#include "frontend/ReplayControls.h"
#include "scene/HomeLayout.h"

#include <vector>

namespace Arvella {

using namespace FrontUi;

ReplayControls* ReplayLayout::Build(engine::Node* canvas) {
    // A band over the lower arena, clear of the minimap: the status line over a row of buttons.
    engine::Node* bar = Rect(canvas, "ReplayControls", {0.5f, 0.0f}, {700.0f, 176.0f}, {0.0f, 310.0f});
    // The HUD's rounded dark panel, a little see-through; it swallows its touches.
    Picture(bar, "ui/panel_dark", glm::vec4(1.0f, 1.0f, 1.0f, 0.88f))->raycastTarget = true;
    auto* controls = bar->AddComponent<ReplayControls>();
    controls->status = LabelAt(bar, "TxtStatus", {0.5f, 1.0f}, {680.0f, 56.0f}, {0.0f, -32.0f}, "Replay", 32.0f,
                               White, true, true);
    // One row, 10 units from the panel's ends and between buttons, each button wide enough for
    // its caption at one common size (a narrow "Leave" alone was drawn smaller, "[1x]" too).
    const float y = 52.0f, h = 84.0f, caption = 23.0f;
    std::vector<UIButton*> row;
    row.push_back(TextButton(bar, "BtnPause", "ui/button_blue", "Pause", {0.5f, 0.0f}, {116.0f, h}, {-281.0f, y},
                             [controls] { controls->OnBtnPause(); }));
    controls->btnPause = row.back();
    for (int i = 0; i < 3; ++i) {
        const int k = ReplayControls::Speeds[i];
        row.push_back(TextButton(bar, "BtnSpeed" + std::to_string(k), "ui/button_green", std::to_string(k) + "x",
                                 {0.5f, 0.0f}, {88.0f, h}, {-169.0f + 98.0f * static_cast<float>(i), y},
                                 [controls, k] { controls->OnBtnSpeed(k); }));
        controls->btnSpeed[i] = row.back();
    }
    row.push_back(TextButton(bar, "BtnRestart", "ui/button_blue", "Restart", {0.5f, 0.0f}, {134.0f, h}, {148.0f, y},
                             [controls] { controls->OnBtnRestart(); }));
    row.push_back(TextButton(bar, "BtnLeave", "ui/button_orange", "Leave", {0.5f, 0.0f}, {114.0f, h}, {282.0f, y},
                             [controls] { controls->OnBtnLeave(); }));
    for (UIButton* b : row) b->label->fontSize = caption;
    bar->SetActive(false); // after the controls woke and registered themselves
    return controls;
}

} // namespace Arvella
