/*
 * Keeps one task dialog behind a handle: ShowDlg makes it from the template when the handle gives
 * nothing, shows it, and returns null when none could be made.
 */
#include "frontend/TaskDlg.h"
#include "frontend/InstantiateDialog.h"

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "frontend/ResSnake.h"

namespace Arvella {

namespace {
engine::Handle<TaskDlg> instance;
}

TaskDlg* TaskDlg::Ins() { return instance.Get(); }

TaskDlg* TaskDlg::ShowDlg() {
    TaskDlg* dlg = instance.Get();
    if (!dlg) {
        dlg = InstantiateDialog<TaskDlg>(ResSnake::Ins ? ResSnake::Ins->layTask : "", "TaskDlg.ShowDlg");
        if (!dlg) return nullptr;
        instance = dlg;
    }
    dlg->Show();
    return dlg;
}

} // namespace Arvella
