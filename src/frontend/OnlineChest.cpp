/*
 * Counts down to the next chest and makes its button clickable when the wait is over.
 * CheckRewardTime turns the deadline in RewardTime into a running timer or a ready chest, Update
 * counts it down, and the click opens ChestDlg. When an opened chest is dismissed, OnRewardDismiss
 * moves to the next step and starts its wait.
 */
#include "frontend/OnlineChest.h"

#include "engine/core/Time.h"
#include "framework/CommUtil.h"
#include "framework/DateUtil.h"
#include "framework/UIAtlas.h"
#include "framework/UIButton.h"
#include "frontend/ChestDlg.h"

#include <algorithm>

namespace Arvella {

namespace {

// dataIndex grows with each opened chest, so from the fourth on the last step repeats: index 7
// reads entry 3.
size_t StepIndex(int index) { return static_cast<size_t>(std::clamp(index, 0, 3)); }

} // namespace

int OnlineChest::GetDataTime() { return DataTime[StepIndex(dataIndex)]; }

int OnlineChest::GetDataReward() { return DataReward[StepIndex(dataIndex)]; }

void OnlineChest::ResetRun() {
    dataIndex = 0;
    // Zero counts as unset, so the next CheckRewardTime starts a fresh wait.
    RewardTime = 0;
}

void OnlineChest::Start() {
    if (button) {
        const engine::Handle<OnlineChest> self(this);
        button->AddClickListener([self] {
            if (OnlineChest* c = self.Get()) c->OnBtnChest();
        });
    }
    CheckRewardTime(); // the fields may have been set after the first enable
}

void OnlineChest::OnEnable() { CheckRewardTime(); }

void OnlineChest::CheckRewardTime() {
    // A pending DelayedOver belongs to the old countdown and would unlock the button during the
    // new one.
    if (_overRoutine) {
        StopRoutine(_overRoutine);
        _overRoutine = 0;
    }
    const int64_t now = DateUtil::CurrentTimeMillis();
    if (RewardTime <= 999) RewardTime = now + static_cast<int64_t>(GetDataTime()) * 1000;
    // With a second or less left the chest is ready at once: 1000 ms opens it, 1500 ms starts a
    // 1.5 s timer.
    if (RewardTime - now < 1001) {
        timerTime = 0.0f; // nothing left to count
        OnTimerOver();
        return;
    }
    timerTime = static_cast<float>(RewardTime - now) / 1000.0f;
    SetTimerText(timer());
    OnTimerStart();
}

void OnlineChest::Update() {
    // Zero means no countdown is running, which also keeps DelayedOver from being started again
    // each frame.
    if (timerTime <= 0.0f) return;
    const int before = timer();
    timerTime -= engine::Time::DeltaTime();
    if (timerTime <= 0.0f) {
        timerTime = 0.0f;
        _overRoutine = StartRoutine(DelayedOver());
        return;
    }
    if (timer() != before) SetTimerText(timer());
}

engine::Routine OnlineChest::DelayedOver() {
    co_await engine::WaitSeconds(OverDelay);
    _overRoutine = 0;
    OnTimerOver();
}

void OnlineChest::OnTimerStart() {
    if (button) button->SetInteractable(false);
    if (reward) reward->SetActive(false);
    if (lblTimer) lblTimer->GetNode().SetActive(true);
}

void OnlineChest::OnTimerOver() {
    if (button) button->SetInteractable(true);
    if (reward) reward->SetActive(true);
    if (lblTimer) lblTimer->GetNode().SetActive(false);
}

void OnlineChest::OnBtnChest() { ChestDlg::ShowDlg(this); }

void OnlineChest::OnRewardDismiss() {
    // Advanced before the deadline is computed, so the wait is that of the next chest.
    ++dataIndex;
    RewardTime = DateUtil::CurrentTimeMillis() + static_cast<int64_t>(GetDataTime()) * 1000;
    CheckRewardTime();
}

void OnlineChest::SetTimerText(int seconds) {
    if (lblTimer) lblTimer->SetText(CommUtil::TimerToMMSS(seconds, false));
}

} // namespace Arvella
