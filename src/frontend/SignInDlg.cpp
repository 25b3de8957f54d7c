#include "frontend/SignInDlg.h"
#include "frontend/InstantiateDialog.h"

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "framework/DateUtil.h"
#include "framework/PreferenceBase.h"
#include "framework/StorageSnake.h"
#include "framework/ToastUtil.h"
#include "framework/UIButton.h"
#include "frontend/ResSnake.h"
#include "frontend/SnakeAct.h"
#include "frontend/UIHome.h"
#include "frontend/SignInItem.h"

#include <algorithm>
#include <fmt/format.h>

namespace Arvella {

namespace {

// The coin balance changed: the home screen shows the new balance.
void RefreshHome() {
    SnakeAct* act = SnakeAct::Ins();
    if (act && act->home) act->home->InfoUpdate();
}

} // namespace

engine::Handle<SignInDlg> SignInDlg::_ins;

SignInDlg* SignInDlg::Ins() { return _ins.Get(); }

void SignInDlg::ShowDlg() {
    if (!_ins) {
        SignInDlg* made = InstantiateDialog<SignInDlg>(ResSnake::Ins ? ResSnake::Ins->laySignIn : "", "SignInDlg");
        if (!made) return;
        _ins = made;
    }
    _ins->Show();
}

bool SignInDlg::CanReward() { return DateUtil::GetCurrDayInt() != StorageSnake::GetSignInDay(); }

bool SignInDlg::IsConDay() {
    // The stored time is clamped to [0, now] before the subtraction: a damaged or hostile
    // value must not overflow it. A claim in the future counts as just now, as before.
    const int64_t now = std::max<int64_t>(DateUtil::CurrentTimeMillis(), 0);
    const int64_t since = now - std::clamp<int64_t>(StorageSnake::GetSignInTime(), 0, now);
    return CanReward() && since < ConDayMillis;
}

void SignInDlg::OnCreate(IDialogMgr* dlgMgr) {
    UIDialog::OnCreate(dlgMgr);
    for (size_t i = 0; i < days.size(); ++i)
        if (days[i]) days[i]->OnCreate(this, static_cast<int>(i));
    if (btnReward) {
        const engine::Handle<SignInDlg> self(this);
        btnReward->AddClickListener([self] {
            if (SignInDlg* d = self.Get()) d->OnBtnReward();
        });
    }
}

void SignInDlg::OnShown() {
    UIDialog::OnShown();
    const int last = static_cast<int>(DataReward.size()) - 1;
    // A stored index outside the table (a damaged store) is clamped before the + 1.
    if (IsConDay()) currIndex = std::min(std::clamp(StorageSnake::GetSignInIndex(), 0, last) + 1, last);
    else currIndex = 0;
    canReward = CanReward();
    for (SignInItem* day : days)
        if (day) day->InfoUpdate();
    SyncBtnReward();
}

void SignInDlg::OnBtnReward() {
    if (!canReward) return;
    const int reward = DataReward[static_cast<size_t>(currIndex)];
    {
        // The day is marked claimed only together with its coins.
        PreferenceBase::Batch claim;
        StorageSnake::SetSignInDay(DateUtil::GetCurrDayInt());
        StorageSnake::SetSignInTime(DateUtil::CurrentTimeMillis());
        StorageSnake::SetSignInIndex(currIndex);
        StorageSnake::AddCoin(reward);
    }
    canReward = false;
    SyncBtnReward();
    RefreshHome();
    Dismiss();
    ToastUtil::Show(fmt::format("Get {} coins", reward));
    for (SignInItem* day : days)
        if (day) day->InfoUpdate();
}

void SignInDlg::SyncBtnReward() {
    if (!btnReward) return;
    btnReward->SetInteractable(canReward);
    auto* image = dynamic_cast<engine::Image*>(btnReward->targetGraphic.Get());
    if (!image) image = btnReward->GetComponent<engine::Image>();
    const engine::Sprite* sprite = canReward ? spRewardOn : spRewardOff;
    if (image && sprite) image->sprite = sprite;
}

} // namespace Arvella
