/*
 * Asks whether to leave the running match: the sure button closes the dialog and has SnakeAct go
 * back home, while the back key only closes it.
 */
#include "frontend/ExitGameDlg.h"
#include "frontend/InstantiateDialog.h"

#include "frontend/MatchEndFlow.h"
#include "frontend/ResSnake.h"
#include "frontend/SnakeAct.h"

namespace Arvella {

void ExitGameDlg::ShowDlg() {
    if (!_ins) _ins = InstantiateDialog<ExitGameDlg>(ResSnake::Ins ? ResSnake::Ins->layGameExit : "", "ExitGameDlg");
    if (_ins) _ins->Show(SnakeAct::Ins());
}

void ExitGameDlg::OnBtnSure() {
    Dismiss();
    if (SnakeAct* act = SnakeAct::Ins()) act->BackHomeFromGame();
}

bool ExitGameDlg::OnBackPressed() {
    Dismiss();
    return true;
}

} // namespace Arvella
