#pragma once
// The game's shell singleton. At creation it registers itself and keeps the screen awake;
// at start it records the resolution, sizes the tween storage and starts the host's SDK.
#include "framework/GameAppBase.h"

namespace engine {
class Node;
}

namespace Arvella {

class GameApp : public GameAppBase {
public:
    static constexpr int TweenCapacity = 1250;
    static constexpr int SequenceCapacity = 625;

    static inline GameApp* Instance = nullptr;

    // The node under which every activity's node is placed; set by the scene.
    engine::Node* activity = nullptr;

    // Detaches the node from its parent at once and destroys it at the end of the frame.
    // A missing node is logged and ignored.
    static void Destroy(engine::Node* node);
    // The same for the node that carries `component` (the whole node goes).
    static void Destroy(engine::Component* component);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void OnApplicationFocus(bool focus) override;
};

} // namespace Arvella
