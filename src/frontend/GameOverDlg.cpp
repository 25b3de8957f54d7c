#include "frontend/GameOverDlg.h"
#include "frontend/InstantiateDialog.h"

#include "engine/ui/Text.h"
#include "framework/CoinEnglish.h"
#include "framework/StorageSnake.h"
#include "framework/ToastUtil.h"
#include "frontend/MatchEndFlow.h"
#include "frontend/ResSnake.h"
#include "frontend/SnakeAct.h"
#include "host/PeloraBridge.h"
#include "match/SnakeData.h"
#include "match/SnakeGame.h"

#include <fmt/format.h>

namespace Arvella {

void GameOverDlg::ShowDlg() {
    if (!_ins) _ins = InstantiateDialog<GameOverDlg>(ResSnake::Ins ? ResSnake::Ins->layGameOver : "", "GameOverDlg");
    if (!_ins) return;
    _ins->Show(SnakeAct::Ins());
    if (SnakeGame* game = CurrentGame()) game->isTimingPause = true;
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
    StorageSnake::AddGameExp(score / 500);
    if (score >= 5000) {
        const int coins = score / 5000;
        StorageSnake::AddCoin(coins);
        ToastUtil::Show(fmt::format("Get {0} coins", coins));
    }
}

void GameOverDlg::OnBtnShare() { Pelora::PeloraBridge::AppStar(); }

void GameOverDlg::OnBtnClose() {
    Dismiss();
    if (SnakeAct* act = SnakeAct::Ins()) act->BackHomeFromGame();
}

bool GameOverDlg::OnBackPressed() {
    OnBtnClose();
    return true;
}

} // namespace Arvella
