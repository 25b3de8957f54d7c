#include "scene/ReplayLayout.h"

#include "engine/core/Node.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/UIButton.h"
#include "frontend/ReplayControls.h"
#include "scene/HomeLayout.h"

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
    const float y = 52.0f;
    const glm::vec2 button{120.0f, 84.0f}, speed{90.0f, 84.0f};
    controls->btnPause = TextButton(bar, "BtnPause", "ui/button_blue", "Pause", {0.5f, 0.0f}, button, {-280.0f, y},
                                    [controls] { controls->OnBtnPause(); });
    for (int i = 0; i < 3; ++i) {
        const int k = ReplayControls::Speeds[i];
        controls->btnSpeed[i] = TextButton(bar, "BtnSpeed" + std::to_string(k), "ui/button_green",
                                           std::to_string(k) + "x", {0.5f, 0.0f}, speed,
                                           {-165.0f + 100.0f * static_cast<float>(i), y},
                                           [controls, k] { controls->OnBtnSpeed(k); });
    }
    TextButton(bar, "BtnRestart", "ui/button_blue", "Restart", {0.5f, 0.0f}, {140.0f, 84.0f}, {160.0f, y},
               [controls] { controls->OnBtnRestart(); });
    TextButton(bar, "BtnLeave", "ui/button_orange", "Leave", {0.5f, 0.0f}, {100.0f, 84.0f}, {290.0f, y},
               [controls] { controls->OnBtnLeave(); });
    bar->SetActive(false); // after the controls woke and registered themselves
    return controls;
}

} // namespace Arvella
