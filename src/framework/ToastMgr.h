#pragma once
// The toast layer: toasts are placed under this component's node.
#include "engine/core/Component.h"

namespace Arvella {

class ToastMgr : public engine::Component {
public:
    static ToastMgr* Instance;

    void Awake() override;
    void OnDestroy() override;
};

} // namespace Arvella
