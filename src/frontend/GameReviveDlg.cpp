/*
 * Offers a revive and turns the first answer into either a revive or the end of the match. OnShown
 * starts two tweens over the same seconds, one for the ring and one for the number. Coins or a
 * finished video lead to OnReviveOk; the close button, the back key, a failed video or the number
 * reaching zero lead to OnReviveSkip. Both check _answered, which OnShown clears for the next
 * offer.
 */
#include "frontend/GameReviveDlg.h"
#include "frontend/InstantiateDialog.h"

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/StorageSnake.h"
#include "framework/ToastUtil.h"
#include "frontend/MatchEndFlow.h"
#include "frontend/OwnInfo.h"
#include "frontend/ResSnake.h"
#include "frontend/SnakeAct.h"
#include "host/PeloraBridge.h"
#include "match/SnakeGame.h"

#include <string>

namespace Arvella {

void GameReviveDlg::ShowDlg() {
    if (!_ins) _ins = InstantiateDialog<GameReviveDlg>(ResSnake::Ins ? ResSnake::Ins->layRevive : "", "GameReviveDlg");
    if (!_ins) return;
    _ins->Show(SnakeAct::Ins());
    if (SnakeGame* game = CurrentGame()) game->isTimingPause = true;
}

void GameReviveDlg::OnShown() {
    UIDialog::OnShown();
    _autoHide = true;
    _answered = false;
    timer = Seconds;
    StopCountdown();
    if (lblTimer) lblTimer->SetText(std::to_string(timer));
    if (imgTimer) imgTimer->SetFillAmount(1.0f);

    engine::TweenManager& tm = GetNode().GetScene().Tweens();
    if (imgTimer) {
        engine::Image* ring = imgTimer;
        tm.To<float>([ring] { return ring->fillAmount; }, [ring](float v) { ring->SetFillAmount(v); }, 0.0f,
                     static_cast<float>(Seconds))
            .SetEase(engine::Ease::Linear)
            .SetId(ring->InstanceId())
            .SetTarget(engine::Handle<engine::Object>(ring));
    }
    if (lblTimer) {
        tm.To<int>([this] { return timer; },
                   [this](int v) {
                       // The setter can run many times with the same number; leaving early means
                       // the text and the check for zero run once per change.
                       if (v == timer) return;
                       timer = v;
                       lblTimer->SetText(std::to_string(v));
                       // Zero ends the match only if the time really ran out: not after the player
                       // chose coins or video, and not while StopCountdown is completing the
                       // tween.
                       if (v == 0 && _autoHide && !_stopping) OnReviveSkip();
                   },
                   0, static_cast<float>(Seconds))
            .SetEase(engine::Ease::Linear)
            .SetId(lblTimer->InstanceId())
            .SetTarget(engine::Handle<engine::Object>(lblTimer));
    }
}

// Killing with true completes the tweens, which drives the number to 0 as if time had run out.
// _stopping is raised around the kills so that the setter does not take this for a skip.
void GameReviveDlg::StopCountdown() {
    _stopping = true;
    engine::TweenManager& tm = GetNode().GetScene().Tweens();
    if (imgTimer) tm.Kill(imgTimer->InstanceId(), true);
    if (lblTimer) tm.Kill(lblTimer->InstanceId(), true);
    _stopping = false;
}

void GameReviveDlg::OnBtnCoin() {
    // Cleared even if the coins fall short: the offer then stays open without a countdown until
    // the player picks something else.
    _autoHide = false;
    StopCountdown();
    // A balance of exactly 100 is enough; 99 is not.
    if (OwnInfo::Ins().coin < ReviveCost) {
        ToastUtil::Show("No enough coins!");
        return;
    }
    StorageSnake::AddCoin(-ReviveCost);
    OnReviveOk();
}

void GameReviveDlg::OnBtnFree() {
    // The countdown keeps running during the video, but reaching zero no longer ends the match;
    // the host's answer decides.
    _autoHide = false;
    engine::Handle<GameReviveDlg> self(this);
    Pelora::PeloraBridge::AdvertRewardShow(
        "Revive", "Revive",
        [self] {
            if (GameReviveDlg* d = self.Get()) d->OnReviveOk();
        },
        [self] {
            if (GameReviveDlg* d = self.Get()) d->OnReviveSkip();
        });
}

void GameReviveDlg::OnReviveOk() {
    if (_answered) {
        engine::Log().warn("GameReviveDlg: the offer was answered already; revive ignored");
        return;
    }
    _answered = true;
    StopCountdown();
    if (SnakeGame* game = CurrentGame()) game->OnReviveOk();
    Dismiss();
}

void GameReviveDlg::OnReviveSkip() {
    if (_answered) {
        engine::Log().warn("GameReviveDlg: the offer was answered already; skip ignored");
        return;
    }
    _answered = true;
    StopCountdown();
    // Closing first releases the Timing clock and takes the offer away before the match is told to
    // end.
    Dismiss();
    if (SnakeGame* game = CurrentGame()) game->GameOver(0.1f);
}

// Releases the clock that ShowDlg held, so every way of closing the offer has to come through
// here.
void GameReviveDlg::Dismiss() {
    UIDialog::Dismiss();
    if (SnakeGame* game = CurrentGame()) game->isTimingPause = false;
}

void GameReviveDlg::Withdraw() {
    // Marked as answered so that a video answer arriving later is logged and ignored.
    _answered = true;
    StopCountdown();
    Dismiss();
}

bool GameReviveDlg::OnBackPressed() {
    OnReviveSkip();
    return true;
}

} // namespace Arvella
