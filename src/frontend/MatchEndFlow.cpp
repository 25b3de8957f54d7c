#include "frontend/MatchEndFlow.h"

#include "frontend/ExitGameDlg.h"
#include "frontend/GameOverDlg.h"
#include "frontend/GameReviveDlg.h"
#include "frontend/SnakeAct.h"
#include "match/SnakeGame.h"

namespace Arvella {

SnakeGame* CurrentGame() {
    if (SnakeAct* act = SnakeAct::Ins(); act && act->game) return act->game;
    return SnakeGame::Ins();
}

// A revive or result that was due when the player left the match (the exit confirmation
// runs the teardown before the delay is over) belongs to no match any more.
void MatchEndFlow::ShowRevive(SnakeGame& game) {
    if (!game.IsPlaying()) {
        engine::Log().info("MatchEndFlow: the match was left; no revive offer");
        return;
    }
    GameReviveDlg::ShowDlg();
}

void MatchEndFlow::ShowGameOver(SnakeGame& game) {
    if (!game.IsPlaying()) {
        engine::Log().info("MatchEndFlow: the match was left; no result");
        return;
    }
    GameOverDlg::ShowDlg();
}

void MatchEndFlow::ShowExitConfirm(SnakeGame&) { ExitGameDlg::ShowDlg(); }

} // namespace Arvella
