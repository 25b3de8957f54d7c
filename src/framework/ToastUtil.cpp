/*
 * Builds a toast from the app's template, places it under the toast layer and remembers it through
 * a handle. Only the latest toast is tracked, so an earlier one runs on without being reachable by
 * Cancel.
 */
#include "framework/ToastUtil.h"

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "framework/GameAppBase.h"
#include "framework/IAppAssets.h"
#include "framework/ToastMgr.h"
#include "framework/UIToast.h"

#include <exception>

namespace Arvella {

engine::Handle<UIToast> ToastUtil::current;

namespace {
class ToastCanceller : public IToastCanceller {
public:
    void Cancel() override { ToastUtil::Cancel(); }
};
} // namespace

IToastCanceller& ToastUtil::Canceller() {
    // A function static, so the pointer ToastMgr registers stays valid after the layer is
    // destroyed.
    static ToastCanceller canceller;
    return canceller;
}

UIToast* ToastUtil::Current() { return current.Get(); }

void ToastUtil::Show(const std::string& msg) {
    if (msg.empty()) return;
    ToastMgr* layer = ToastMgr::Instance;
    const IAppAssets* assets = GameAppBase::Assets();
    const std::string templ = assets ? assets->ToastTemplate() : std::string();
    if (!layer || templ.empty()) {
        engine::Log().warn("ToastUtil.Show: no toast layer or template; '{}' not shown", msg);
        return;
    }
    engine::Node* node = layer->GetNode().GetScene().Instantiate(templ);
    UIToast* toast = node ? node->GetComponent<UIToast>() : nullptr;
    if (!toast) {
        engine::Log().error("ToastUtil.Show: template '{}' has no UIToast", templ);
        // The node already exists in the scene, so it has to be destroyed or it would stay there
        // unused.
        if (node) node->GetScene().Destroy(node);
        return;
    }
    toast->SetLabel(msg);
    current = toast;
    node->SetParent(&layer->GetNode(), true);
    // Scale and position are relative to the parent, so they are set after the node joins the
    // layer.
    node->SetLocalScale(1.0f);
    node->SetLocalPosition({0.0f, OffsetY, 0.0f});
}

void ToastUtil::Cancel() {
    try {
        if (UIToast* t = current.Get(); t && !t->GetNode().IsDestroyed()) t->Destroy();
    } catch (const std::exception& e) {
        engine::Log().error("ToastUtil.Cancel: {}", e.what());
    }
    // Also reached after a caught exception, so Current returns null from here on.
    current.Reset();
}

} // namespace Arvella
