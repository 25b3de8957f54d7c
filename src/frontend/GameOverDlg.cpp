/*
 * Pays and presents the result of a match. ShowDlg shows the dialog and holds the match's Timing
 * clock; OnShown takes rank and score from SnakeData, credits the rewards, fills the labels and
 * starts the level bar. Crediting is part of showing, so the result must show once per match. The
 * close button and the back key both leave through SnakeAct.
 */
#include "frontend/GameOverDlg.h"
#include "frontend/InstantiateDialog.h"

#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "framework/CoinEnglish.h"
#include "framework/StorageSnake.h"
#include "framework/ToastUtil.h"
#include "frontend/MatchEndFlow.h"
#include "frontend/ResSnake.h"
#include "frontend/ReplayLibrary.h"
#include "frontend/SnakeAct.h"
#include "frontend/UIHome.h"
#include "host/PeloraBridge.h"
#include "arena/SnakeConfig.h"
#include "match/SnakeData.h"
#include "match/SnakeGame.h"

#include <fmt/format.h>

#include <algorithm>
#include <memory>

namespace Arvella {

void GameOverDlg::ShowDlg() {
    if (!_ins) _ins = InstantiateDialog<GameOverDlg>(ResSnake::Ins ? ResSnake::Ins->layGameOver : "", "GameOverDlg");
    if (!_ins) return;
    _ins->Show(SnakeAct::Ins());
    // Unlike the revive offer, this dialog does not release the clock when it closes.
    if (SnakeGame* game = CurrentGame()) game->isTimingPause = true;
}

// Integer division drops the remainder: a score of 12400 earns 24 experience and 2 coins, 4999
// earns 9 experience and no coins. Nothing here remembers an earlier call, so a second call for
// the same match would pay again.
GameOverDlg::Rewards GameOverDlg::CreditRewards() {
    const int score = SnakeData::Ins().score;
    Rewards r;
    r.exp = score / 500;
    StorageSnake::AddGameExp(r.exp);
    r.coins = score >= 5000 ? score / 5000 : 0;
    if (r.coins > 0) StorageSnake::AddCoin(r.coins);
    return r;
}

std::string GameOverDlg::FormatScore(int score) {
    if (score == 0) return {};
    return CoinEnglish::Ins().GetBankCoin(score);
}

void GameOverDlg::OnShown() {
    UIDialog::OnShown();
    const SnakeData& data = SnakeData::Ins();
    const int score = data.score;
    if (lblRank) lblRank->SetText(std::to_string(data.rank));
    if (lblWeight) lblWeight->SetText(FormatScore(score));
    const SnakeGame* game = CurrentGame();
    // A tie with the earlier best does not count, and without a match controller the tag stays
    // hidden.
    if (newBest) newBest->SetActive(game && score > 0 && score > game->BestBefore());
    // Read before CreditRewards adds to it, because the bar needs the experience from both before
    // and after the match.
    const int expBefore = StorageSnake::GetGameExp(0);
    const auto [exp, coins] = CreditRewards();
    if (coins > 0) ToastUtil::Show(fmt::format("Get {0} coins", coins));
    if (lblEarnCoin) lblEarnCoin->SetText(fmt::format("+{0}", coins));
    if (lblEarnExp) lblEarnExp->SetText(fmt::format("+{0} exp", exp));
    FillLvlBar(expBefore, StorageSnake::GetGameExp(0));
}

std::string GameOverDlg::NextLevelText(int exp) {
    const auto& t = SnakeConfig::LvlExp;
    const int lvl = UIHome::GetLvl(exp);
    // The last entry of LvlExp has no successor to count toward. Below it, the text gives the gap
    // to the next entry: with 240 experience and a next entry of 300 it says 60.
    if (lvl + 1 >= static_cast<int>(t.size())) return "Top level";
    return fmt::format("{0} exp to level {1}", t[static_cast<size_t>(lvl) + 1] - exp, lvl + 1);
}

void GameOverDlg::SetLvlFill(float progress) {
    if (lvlFill) lvlFill->SetSizeWithCurrentAnchors(engine::RectAxis::Horizontal, progress * lvlBarWidth);
}

// The level label starts at the old level while the text about the next level already uses the new
// total. If the level rose, the fill runs in two legs: up to full, then from the start of the new
// level to its final place.
void GameOverDlg::FillLvlBar(int expBefore, int expAfter) {
    const int lvl0 = UIHome::GetLvl(expBefore), lvl1 = UIHome::GetLvl(expAfter);
    if (lblLvl) lblLvl->SetText(std::to_string(lvl0));
    if (lblNext) lblNext->SetText(NextLevelText(expAfter));
    if (!lvlFill) return;
    engine::TweenManager& tm = GetNode().GetScene().Tweens();
    const int id = lvlFill->InstanceId();
    // A fill left from an earlier showing would write the same bar, so it is dropped first without
    // being run to its end.
    tm.Kill(id, false);
    const float from = UIHome::GetLvlProgress(lvl0, expBefore);
    const float to = lvl1 > lvl0 ? 1.0f : UIHome::GetLvlProgress(lvl1, expAfter);
    const float end = UIHome::GetLvlProgress(lvl1, expAfter);
    SetLvlFill(from);
    // The tween outlives this call, so both lambdas share ownership of the animated value. The
    // handle covers the dialog being destroyed meanwhile.
    auto fill = std::make_shared<float>(from);
    engine::Handle<GameOverDlg> self(this);
    // The time follows the distance: from 0.25 to 0.75 takes 0.4 s. The floor of 0.05 keeps the
    // duration at 0.04 s or more, even when no experience was gained.
    tm.To<float>([fill] { return *fill; },
                 [fill, self](float v) {
                     *fill = v;
                     if (GameOverDlg* d = self.Get()) d->SetLvlFill(v);
                 },
                 to, LvlFillSeconds * std::max(0.05f, to - from))
        .SetEase(engine::Ease::OutQuad)
        .SetUpdate(true)
        .SetId(id)
        .OnComplete([self, lvl0, lvl1, end] {
            GameOverDlg* d = self.Get();
            // Without a level rise the first leg already ended at the right place. A rise of
            // several levels still gets one refill: from 3 to 5 the label goes straight to 5.
            if (!d || lvl1 <= lvl0) return;
            // A new level: show it and fill again from where the home screen's bar starts it.
            if (d->lblLvl) d->lblLvl->SetText(std::to_string(lvl1));
            const float start = UIHome::GetLvlProgress(lvl1, SnakeConfig::LvlExp[static_cast<size_t>(lvl1)]);
            d->SetLvlFill(start);
            auto again = std::make_shared<float>(start);
            d->GetNode().GetScene().Tweens()
                .To<float>([again] { return *again; },
                           [again, self](float v) {
                               *again = v;
                               if (GameOverDlg* g = self.Get()) g->SetLvlFill(v);
                           },
                           end, LvlFillSeconds * std::max(0.05f, end - start))
                .SetEase(engine::Ease::OutQuad)
                .SetUpdate(true)
                .SetId(d->lvlFill ? d->lvlFill->InstanceId() : 0);
        });
}

void GameOverDlg::OnBtnShare() { Pelora::PeloraBridge::AppStar(); }

void GameOverDlg::OnBtnClose() {
    Dismiss();
    if (SnakeAct* act = SnakeAct::Ins()) act->BackHomeFromGame();
}

void GameOverDlg::OnBtnWatchReplay() {
    const ReplayLibrary* lib = ReplayLibrary::Current();
    // Both a missing library and a library with nothing saved end in the toast; LastSaved is
    // dereferenced only after this check.
    if (!lib || !lib->LastSaved()) {
        ToastUtil::Show("No replay of this match");
        return;
    }
    ReplayLibrary::WatchOrSay(*lib->LastSaved());
}

void GameOverDlg::OnBtnShareClip() {
    const int score = SnakeData::Ins().score;
    // FormatScore turns 0 into an empty text, so the zero is written out here to keep the sentence
    // whole.
    Pelora::PeloraBridge::AppShare("Arvella", fmt::format("I scored {} in Arvella!", score > 0 ? FormatScore(score) : "0"));
}

bool GameOverDlg::OnBackPressed() {
    OnBtnClose();
    return true;
}

} // namespace Arvella
