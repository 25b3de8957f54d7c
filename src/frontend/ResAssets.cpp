/*
 * Registers itself as the shell's assets on waking and withdraws on destruction only where no
 * other holder has taken over.
 */
#include "frontend/ResAssets.h"

#include "framework/GameAppBase.h"

namespace Arvella {

ResAssets* ResAssets::Instance = nullptr;

void ResAssets::Awake() {
    Instance = this;
    GameAppBase::SetAssets(this);
}

void ResAssets::OnDestroy() {
    if (Instance == this) Instance = nullptr;
    if (GameAppBase::Assets() == this) GameAppBase::SetAssets(nullptr);
}

} // namespace Arvella
