#pragma once
// The toast layer: toasts are placed under this component's node. A toast shown while
// others are still on the layer is moved clear of them, so no toast covers another: it
// stays where it was put when that place is free, else it goes up to the lowest place
// just above another toast where it overlaps none (at most MaxRise higher; with no such
// place it stays). A toast keeps its place until it goes.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

#include <vector>

namespace engine {
class Node;
}

namespace Arvella {

class ToastMgr : public engine::Component {
public:
    static ToastMgr* Instance;

    // Space between two toasts on the layer at once, and how far above its own place a
    // toast may go to find a free one.
    static constexpr float Gap = 12.0f;
    static constexpr float MaxRise = 360.0f;

    void Awake() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    struct Placed {
        engine::Handle<engine::Node> node;
        float y = 0.0f;
        float height = 0.0f;
    };
    void Place(engine::Node& toast);

    std::vector<Placed> _placed; // the toasts on the layer, with their places
};

} // namespace Arvella
