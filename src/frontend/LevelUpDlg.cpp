/*
 * Shows the level the player has reached, with rays turning endlessly behind it, in one instance
 * that is kept and reused.
 */
#include "frontend/LevelUpDlg.h"
#include "frontend/InstantiateDialog.h"

#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/Actions.h"
#include "framework/ExtendNode.h"
#include "frontend/MatchEndFlow.h"
#include "frontend/ResSnake.h"
#include "frontend/SnakeAct.h"

#include <string>

namespace Arvella {

void LevelUpDlg::ShowDlg(int level) {
    if (!_ins) _ins = InstantiateDialog<LevelUpDlg>(ResSnake::Ins ? ResSnake::Ins->layLvlUp : "", "LevelUpDlg");
    if (!_ins) return;
    // Set before Show, because OnShown writes this value into the label.
    _ins->lvl = level;
    _ins->Show(SnakeAct::Ins());
}

void LevelUpDlg::OnShown() {
    UIDialog::OnShown();
    if (lblLvl) lblLvl->SetText(std::to_string(lvl));
    if (!flash) return;
    // Each showing starts an endless rotation, so the previous one is cleared to keep them from
    // adding up.
    ExtendNode::ClearActions(flash, false);
    Actions::RotateBy(flash, RotateVector, RotateSeconds)
        .SetEase(engine::Ease::Linear)
        .SetLoops(-1, engine::LoopType::Incremental)
        .SetUpdate(true);
}

} // namespace Arvella
