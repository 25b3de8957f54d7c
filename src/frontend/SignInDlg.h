#pragma once
// The daily sign-in: seven days of rising rewards. Claims on consecutive calendar days
// (within 24 hours of the last claim) walk through days 1 to 7; after day 7 every further
// consecutive claim pays the day-7 reward; a missed day starts again at day 1. The streak
// lives in three stored values: the local day, the clock time and the day index of the
// last claim.
#include "engine/core/Handle.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"
#include "framework/UIDialog.h"

#include <array>
#include <cstdint>
#include <vector>

namespace Arvella {

class SignInItem;
class UIButton;

class SignInDlg : public UIDialog {
public:
    static constexpr std::array<int, 7> DataReward{10, 100, 120, 150, 170, 190, 250};
    static constexpr int64_t ConDayMillis = 86400000; // a streak holds for 24 hours

    std::vector<SignInItem*> days; // day 1 first
    UIButton* btnReward = nullptr;
    // The claim button's picture while it can be pressed and while it cannot.
    const engine::Sprite* spRewardOn = nullptr;
    const engine::Sprite* spRewardOff = nullptr;
    int currIndex = 0;
    bool canReward = false;

    // Creates the dialog from its template on first use and shows it on the activity.
    static void ShowDlg();
    // The one instance, once made.
    static SignInDlg* Ins();
    // Today's local day differs from the day of the last claim.
    static bool CanReward();
    // Today's claim continues the streak: a later day than the last claim, and less than
    // 24 hours after it.
    static bool IsConDay();

    void OnCreate(IDialogMgr* dlgMgr) override;
    void OnShown() override;
    void OnBtnReward();
    // The claim button's look follows whether it can be pressed.
    void SyncBtnReward();

private:
    static engine::Handle<SignInDlg> _ins;
};

} // namespace Arvella
