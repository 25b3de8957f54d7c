#pragma once
// How every dialog makes its one instance from its template.
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"

#include <string>

namespace Arvella {

// A fresh dialog of type T from the template `templ` on the current scene, or nullptr with
// a log line naming `what` when the template is missing or carries no T.
template <typename T>
T* InstantiateDialog(const std::string& templ, const char* what) {
    engine::Scene* scene = engine::Scene::Current();
    engine::Node* node = scene && !templ.empty() && scene->HasTemplate(templ) ? scene->Instantiate(templ) : nullptr;
    T* dlg = node ? node->GetComponent<T>() : nullptr;
    if (!dlg) {
        engine::Log().error("{}: template '{}' gives no dialog", what, templ);
        if (node) scene->Destroy(node);
    }
    return dlg;
}

} // namespace Arvella
