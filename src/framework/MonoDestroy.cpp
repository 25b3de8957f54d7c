#include "framework/MonoDestroy.h"

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "framework/Actions.h"
#include "framework/GameApp.h"

namespace Arvella {

void MonoDestroy::Start() {
    float wait = time;
    if (!(wait >= 0.0f)) {
        engine::Log().error("MonoDestroy on '{}': time {} is not a duration; the node goes at once", GetNode().Name(), time);
        wait = 0.0f;
    }
    // Keyed by this component, so the call dies with it if the node goes some other way first.
    Actions::delay(this, wait, [this] {
        if (GetNode().IsDestroyed()) return;
        GetNode().SetActive(false);
        GameApp::Destroy(this);
    });
}

} // namespace Arvella
