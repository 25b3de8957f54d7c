#include "framework/ToastMgr.h"

#include "engine/core/Node.h"
#include "engine/ui/RectTransform.h"
#include "framework/GameAppBase.h"
#include "framework/ToastUtil.h"
#include "framework/UIToast.h"

#include <algorithm>
#include <cmath>

namespace Arvella {

ToastMgr* ToastMgr::Instance = nullptr;

void ToastMgr::Awake() {
    Instance = this;
    GameAppBase::SetToastCanceller(&ToastUtil::Canceller());
}

void ToastMgr::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

void ToastMgr::LateUpdate() {
    engine::Node& layer = GetNode();
    std::erase_if(_placed, [&](const Placed& p) {
        const engine::Node* n = p.node.Get();
        return !n || n->IsDestroyed() || n->Parent() != &layer;
    });
    for (size_t i = 0; i < layer.ChildCount(); ++i) {
        engine::Node* child = layer.Child(i);
        if (!child || child->IsDestroyed() || !child->GetComponent<UIToast>()) continue;
        const bool known = std::any_of(_placed.begin(), _placed.end(), [&](const Placed& p) { return p.node.Get() == child; });
        if (!known) Place(*child);
    }
}

void ToastMgr::Place(engine::Node& toast) {
    const auto* rt = toast.GetComponent<engine::RectTransform>();
    const float height = rt ? rt->Size().y * std::fabs(toast.LocalScale().y) : 0.0f;
    const float own = toast.LocalPosition().y;
    const auto isFree = [&](float y) {
        return std::none_of(_placed.begin(), _placed.end(), [&](const Placed& p) {
            return std::fabs(y - p.y) < (height + p.height) * 0.5f + Gap - 0.5f; // touching at the gap is free
        });
    };
    // Its own place, else the lowest free one just above another toast.
    float y = own;
    if (!isFree(own)) {
        std::vector<float> above;
        for (const Placed& p : _placed) above.push_back(p.y + (p.height + height) * 0.5f + Gap);
        std::sort(above.begin(), above.end());
        for (float candidate : above) {
            if (candidate < own || candidate > own + MaxRise || !isFree(candidate)) continue;
            y = candidate;
            break;
        }
        if (y != own) toast.SetLocalPosition(toast.LocalPosition().x, y);
    }
    _placed.push_back({engine::Handle<engine::Node>(&toast), y, height});
}

} // namespace Arvella
