/*
 * Runs the reward dialog of a chest widget, from closed chest to paid coins. ShowDlg stores the
 * widget before showing, OnShown resets the view to the closed chest, OnBtnOpen pays the reward,
 * and OnBtnMul2 can pay it again for a watched video. Dismissing an opened chest reports to the
 * widget, which moves on to its next step. The amount comes from OnlineChest's current step, so it
 * has to be read before that report.
 */
#include "frontend/ChestDlg.h"
#include "frontend/InstantiateDialog.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/tween/Ease.h"
#include "framework/Actions.h"
#include "framework/ExtendNode.h"
#include "framework/ExtendUI.h"
#include "framework/StorageSnake.h"
#include "framework/ToggleImage.h"
#include "engine/ui/Button.h"
#include "frontend/OnlineChest.h"
#include "frontend/ResSnake.h"
#include "frontend/SnakeAct.h"
#include "frontend/UIHome.h"
#include "host/PeloraBridge.h"

#include <fmt/format.h>

namespace Arvella {

namespace {

// The coin balance changed: the home screen shows the new balance.
void RefreshHome() {
    SnakeAct* act = SnakeAct::Ins();
    if (act && act->home) act->home->InfoUpdate();
}

void SetShown(engine::Node* node, bool on) {
    if (node) node->SetActive(on);
}

void OnClick(engine::Node* node, ChestDlg* dlg, void (ChestDlg::*handler)()) {
    auto* button = node ? node->GetComponent<engine::Button>() : nullptr;
    if (!button) return;
    // The listener holds a handle instead of the raw pointer, so a click that arrives after the
    // dialog is destroyed does nothing.
    const engine::Handle<ChestDlg> self(dlg);
    button->AddClickListener([self, handler] {
        if (ChestDlg* d = self.Get()) (d->*handler)();
    });
}

} // namespace

engine::Handle<ChestDlg> ChestDlg::_ins;

ChestDlg* ChestDlg::Ins() { return _ins.Get(); }

void ChestDlg::ShowDlg(OnlineChest* online) {
    if (!_ins) {
        ChestDlg* made = InstantiateDialog<ChestDlg>(ResSnake::Ins ? ResSnake::Ins->layChest : "", "ChestDlg");
        if (!made) return;
        _ins = made;
    }
    _ins->online = online;
    _ins->Show();
}

void ChestDlg::OnCreate(IDialogMgr* dlgMgr) {
    UIDialog::OnCreate(dlgMgr);
    OnClick(btnOpen, this, &ChestDlg::OnBtnOpen);
    OnClick(btnMul2, this, &ChestDlg::OnBtnMul2);
    OnClick(btnSkip, this, &ChestDlg::OnBtnSkip);
}

void ChestDlg::OnShown() {
    UIDialog::OnShown();
    // Serials start at 1, which leaves 0 free to mean "no video awaited" in _videoFor.
    ++_showing;
    ShowOpened(false);
}

void ChestDlg::ShowOpened(bool isOpened) {
    isOpenOk = isOpened;
    if (lblTop) {
        lblTop->GetNode().SetActive(isOpened);
        ExtendUI::SetText(lblTop, fmt::format("You got a reward of {} coins!", OnlineChest::GetDataReward()));
    }
    if (lblBottom) lblBottom->GetNode().SetActive(isOpened);
    SetShown(btnMul2, isOpened);
    SetShown(btnSkip, isOpened);
    SetShown(btnOpen, !isOpened);
    if (lblOpen) lblOpen->GetNode().SetActive(!isOpened);
    if (ToggleImage* toggle = chest ? chest->GetComponent<ToggleImage>() : nullptr) toggle->SetOpen(isOpened);
    if (flash) {
        // The instance is reused and each rotation loops without end, so the old one has to go
        // before the new one starts. A loop turns 180 degrees: about 25 degrees a second while
        // closed (7.25 s), 144 once open (1.25 s).
        ExtendNode::ClearActions(flash, false);
        Actions::RotateBy(flash, RotateVector, isOpened ? FlashLoopOpened : FlashLoopClosed)
            .SetLoops(-1, engine::LoopType::Incremental)
            .SetEase(engine::Ease::Linear)
            .SetUpdate(true);
    }
}

void ChestDlg::OnBtnOpen() {
    if (isOpenOk) return; // one reward per chest
    ShowOpened(true);
    StorageSnake::AddCoin(OnlineChest::GetDataReward());
    RefreshHome();
}

void ChestDlg::OnBtnMul2() {
    if (!isOpenOk || !Showing()) return;
    // The video pays what this chest paid, once, even if it answers after the dialog closed
    // and the next chest is already scheduled.
    _videoFor = _showing;
    // Copied now because dismissing moves OnlineChest to its next step, after which GetDataReward
    // gives another chest's amount.
    _videoReward = OnlineChest::GetDataReward();
    const engine::Handle<ChestDlg> self(this);
    const int request = _showing;
    Pelora::PeloraBridge::AdvertRewardShow(
        Portal, SubPortal,
        [self, request] {
            ChestDlg* d = self.Get();
            if (!d || d->_videoFor != request) return;
            // Cleared before paying, so a repeated answer for the same showing fails the check
            // above and adds nothing.
            d->_videoFor = 0;
            StorageSnake::AddCoin(d->_videoReward);
            RefreshHome();
            // Closes the dialog only if the showing that asked is still on screen; a late answer
            // must not close the next chest.
            if (d->Showing() && d->_showing == request) d->Dismiss();
        },
        nullptr);
}

void ChestDlg::OnBtnSkip() { Dismiss(); }

void ChestDlg::Dismiss() {
    const bool wasShowing = Showing();
    UIDialog::Dismiss();
    // Closing an unopened chest leaves the widget's step and deadline alone, so the same chest can
    // be opened later.
    if (!wasShowing || !isOpenOk) return;
    isOpenOk = false; // the chest is spent: a second dismissal must not schedule another
    if (OnlineChest* widget = online.Get()) widget->OnRewardDismiss();
    else engine::Log().warn("ChestDlg: the chest widget is gone; the next chest is not scheduled");
}

} // namespace Arvella
