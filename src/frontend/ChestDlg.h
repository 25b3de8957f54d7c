#pragma once
// The dialog of the timed chest: the chest closed with an open button; once opened, the
// reward message, a button that doubles the reward by a rewarded video, and a skip button.
// Rays turn behind the chest, faster once it is open.
#include "engine/core/Handle.h"
#include "engine/core/Node.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/UIDialog.h"

#include <glm/glm.hpp>

namespace Arvella {

class OnlineChest;
class ToggleImage;

class ChestDlg : public UIDialog {
public:
    // The rays' turn per loop (the level-up dialog's rays use it too).
    static constexpr glm::vec3 RotateVector{0.0f, 0.0f, -180.0f};
    static constexpr float FlashLoopOpened = 1.25f;
    static constexpr float FlashLoopClosed = 7.25f;
    static constexpr const char* Portal = "OnlineChest";
    static constexpr const char* SubPortal = "Mul2";

    engine::Text* lblTop = nullptr;
    engine::Text* lblBottom = nullptr;
    engine::Text* lblOpen = nullptr;
    engine::Node* btnOpen = nullptr;
    engine::Node* btnMul2 = nullptr;
    engine::Node* btnSkip = nullptr;
    engine::Image* chest = nullptr; // carries a ToggleImage: open and closed chest
    engine::Image* flash = nullptr;

    // Creates the dialog on first use, remembers the widget that opened it and shows it.
    static void ShowDlg(OnlineChest* online);
    static ChestDlg* Ins();

    bool IsOpenOk() const { return isOpenOk; }
    OnlineChest* Online() const { return online.Get(); }

    void OnCreate(IDialogMgr* dlgMgr) override;
    void OnShown() override;
    void ShowOpened(bool isOpened);
    void OnBtnOpen();
    void OnBtnMul2();
    void OnBtnSkip();
    void Dismiss() override;

private:
    static engine::Handle<ChestDlg> _ins;

    engine::Handle<OnlineChest> online;
    bool isOpenOk = false;
    int _showing = 0;      // serial of the current showing
    int _videoFor = 0;     // the showing whose double-reward video is awaited, 0 for none
    int _videoReward = 0;  // what that video pays
};

} // namespace Arvella
