#include "framework/GameApp.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/device/Device.h"
#include "engine/tween/TweenManager.h"
#include "framework/IAppExit.h"

namespace Arvella {

void GameApp::Destroy(engine::Node* node) {
    if (!node) {
        engine::Log().error("GameApp.Destroy: no node to destroy");
        return;
    }
    if (node->IsDestroyed()) return; // destroying twice is harmless
    // The scene takes the node out of its parent's children at once; deletion waits for the frame's end.
    node->GetScene().Destroy(node);
}

void GameApp::Destroy(engine::Component* component) {
    if (!component || !component->node()) {
        engine::Log().error("GameApp.Destroy: no component to destroy");
        return;
    }
    Destroy(component->node());
}

void GameApp::Awake() {
    Instance = this;
    engine::Device::SetSleepTimeout(engine::SleepTimeout::NeverSleep);
}

void GameApp::Start() {
    GameAppBase::Start();
    GetNode().GetScene().Tweens().SetCapacity(TweenCapacity, SequenceCapacity);
    if (IAppExit* host = AppExit()) host->InitSdk();
}

void GameApp::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

void GameApp::OnApplicationFocus(bool focus) { engine::Log().info("OnApplicationFocus {}", focus ? "True" : "False"); }

} // namespace Arvella
