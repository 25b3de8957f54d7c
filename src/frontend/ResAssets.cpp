#include "frontend/ResAssets.h"

namespace Arvella {

ResAssets* ResAssets::Instance = nullptr;

void ResAssets::Awake() { Instance = this; }

void ResAssets::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

} // namespace Arvella
