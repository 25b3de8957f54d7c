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

namespace {

template <typename Dlg>
bool IsShowing() {
    Dlg* dlg = Dlg::Ins();
    return dlg && dlg->Showing();
}

// The exit confirmation asks about a match in play; once the match ends it has no question
// left, so it closes before the revive offer or the result takes the screen.
void CloseExitConfirm() {
    if (ExitGameDlg* dlg = ExitGameDlg::Ins(); dlg && dlg->Showing()) dlg->Dismiss();
}

} // namespace

// A revive or result that was due when the player left the match (the exit confirmation
// runs the teardown before the delay is over) belongs to no match any more.
void MatchEndFlow::ShowRevive(SnakeGame& game) {
    if (!game.IsPlaying()) {
        engine::Log().info("MatchEndFlow: the match was left; no revive offer");
        return;
    }
    CloseExitConfirm();
    GameReviveDlg::ShowDlg();
}

void MatchEndFlow::ShowGameOver(SnakeGame& game) {
    if (!game.IsPlaying()) {
        engine::Log().info("MatchEndFlow: the match was left; no result");
        return;
    }
    CloseExitConfirm();
    GameOverDlg::ShowDlg();
}

// Leaving is offered only while the match is in play: not once it has ended (its result is
// on the way), nor over the revive offer, and never twice.
void MatchEndFlow::ShowExitConfirm(SnakeGame& game) {
    if (!game.IsPlaying() || game.IsOver() || IsShowing<GameReviveDlg>() || IsShowing<GameOverDlg>() ||
        IsShowing<ExitGameDlg>())
        return;
    ExitGameDlg::ShowDlg();
}

} // namespace Arvella
