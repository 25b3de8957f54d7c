/*
 * Builds the pause overlay, hidden, and wires its two buttons to a UIPause controller, which sits
 * on the canvas because a component on the overlay would be switched off together with it.
 */
#include "scene/PauseLayout.h"

#include "engine/core/Handle.h"
#include "engine/core/Node.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerBlocker.h"
#include "frontend/UIPause.h"
#include "framework/UIButton.h"
#include "scene/HomeLayout.h"

namespace Arvella {

using namespace FrontUi;

UIPause* BuildPause(engine::Node* canvas, SnakeGame* game, std::function<void()> leave) {
    engine::Node* overlay = Stretch(canvas, "Pause");
    Picture(overlay, "", {0.05f, 0.04f, 0.1f, 0.6f}); // the veil takes every touch
    engine::Node* card = Rect(overlay, "Card", {0.5f, 0.5f}, {520.0f, 440.0f});
    Picture(card, "ui/panel");
    LabelAt(overlay, "TxtPaused", {0.5f, 0.5f}, {440.0f, 90.0f}, {0.0f, 120.0f}, "Paused", 60.0f, Ink, true);
    auto* pause = canvas->AddComponent<UIPause>();
    // The clicks hold a handle instead of the raw pointer, so a press after the controller is gone
    // does nothing.
    const engine::Handle<UIPause> self(pause);
    TextButton(overlay, "BtnResume", "ui/button_green", "Resume", {0.5f, 0.5f}, {360.0f, 100.0f}, {0.0f, 0.0f}, [self] {
        if (UIPause* p = self.Get()) p->OnBtnResume();
    })->padDefault = true;
    TextButton(overlay, "BtnHome", "ui/button_orange", "Home", {0.5f, 0.5f}, {360.0f, 100.0f}, {0.0f, -124.0f}, [self] {
        if (UIPause* p = self.Get()) p->OnBtnHome();
    });
    // Hidden once its children exist; the controller receives the overlay below so that it can
    // show it later.
    overlay->SetActive(false);
    pause->overlay = overlay;
    pause->game = game;
    pause->leave = std::move(leave);
    return pause;
}

} // namespace Arvella
