/*
 * Offers coins for a rewarded video and pays them when the host reports the video watched. One
 * dialog is kept behind a handle and made again once that handle is empty. OnBtnWatch marks a
 * video as asked for, and the host's answer clears the mark, closes the dialog and, on success,
 * pays and refreshes the coin displays.
 */
#include "frontend/VideoCoinDlg.h"
#include "frontend/InstantiateDialog.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "framework/StorageSnake.h"
#include "frontend/ResSnake.h"
#include "frontend/SnakeAct.h"
#include "frontend/UIHome.h"
#include "frontend/UITheme.h"
#include "host/PeloraBridge.h"

namespace Arvella {

namespace {

// The coin balance changed: the home screen and the theme screen show the new balance.
void RefreshCoinViews() {
    SnakeAct* act = SnakeAct::Ins();
    if (!act) return;
    if (act->home) act->home->InfoUpdate();
    if (act->theme) act->theme->InfoUpdate();
}

} // namespace

engine::Handle<VideoCoinDlg> VideoCoinDlg::_ins;

VideoCoinDlg* VideoCoinDlg::Ins() { return _ins.Get(); }

void VideoCoinDlg::ShowDlg() {
    if (!_ins) {
        VideoCoinDlg* made = InstantiateDialog<VideoCoinDlg>(ResSnake::Ins ? ResSnake::Ins->layVideoCoin : "", "VideoCoinDlg");
        if (!made) return;
        _ins = made;
    }
    _ins->Show();
}

void VideoCoinDlg::OnCreate(IDialogMgr* dlgMgr) {
    UIDialog::OnCreate(dlgMgr);
    auto* button = btnWatch ? btnWatch->GetComponent<engine::Button>() : nullptr;
    if (!button) return;
    // The listener holds a handle, not this, so a click after the dialog is gone finds nothing and
    // does nothing.
    const engine::Handle<VideoCoinDlg> self(this);
    button->AddClickListener([self] {
        if (VideoCoinDlg* d = self.Get()) d->OnBtnWatch();
    });
}

void VideoCoinDlg::OnBtnWatch() {
    // Set before the host is asked, so an answer given during the call itself is still accepted.
    _waiting = true;
    const engine::Handle<VideoCoinDlg> self(this);
    Pelora::PeloraBridge::AdvertRewardShow(
        Portal, SubPortal,
        [self] {
            if (VideoCoinDlg* d = self.Get()) d->OnWatchOk();
        },
        [self] {
            if (VideoCoinDlg* d = self.Get()) d->OnWatchClose();
        });
}

void VideoCoinDlg::OnWatchOk() {
    // One payment per video asked for: a repeated answer from the host pays nothing.
    if (!_waiting) {
        engine::Log().warn("VideoCoinDlg: a video reward arrived with no video asked for; nothing is paid");
        return;
    }
    _waiting = false;
    Dismiss();
    // The coins are stored before the views are refreshed, because InfoUpdate reads the balance
    // back from storage.
    StorageSnake::AddCoin(Reward);
    RefreshCoinViews();
}

void VideoCoinDlg::OnWatchClose() {
    // With the mark cleared, a reward reported after the close pays nothing.
    _waiting = false;
    Dismiss();
}

} // namespace Arvella
