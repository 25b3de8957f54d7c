#include "frontend/TaskDlg.h"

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
        engine::Scene* scene = engine::Scene::Current();
        if (!scene || !ResSnake::Ins || !scene->HasTemplate(ResSnake::Ins->layTask)) {
            engine::Log().error("TaskDlg.ShowDlg: no task template");
            return nullptr;
        }
        engine::Node* node = scene->Instantiate(ResSnake::Ins->layTask);
        dlg = node ? node->GetComponent<TaskDlg>() : nullptr;
        if (!dlg) {
            engine::Log().error("TaskDlg.ShowDlg: template '{}' has no TaskDlg", ResSnake::Ins->layTask);
            if (node) scene->Destroy(node);
            return nullptr;
        }
        instance = dlg;
    }
    dlg->Show();
    return dlg;
}

} // namespace Arvella
