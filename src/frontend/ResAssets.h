#pragma once
// The application-wide asset holder: the toast and dialog-wrapper templates and the menu click.
#include "engine/core/Component.h"

#include <string>

namespace engine {
class AudioClip;
}

namespace Arvella {

class ResAssets : public engine::Component {
public:
    std::string layToast;  // template name; its root carries UIToast
    std::string layDialog; // template name: the full-screen wrapper with the veil and touch-outside button
    const engine::AudioClip* sMenu = nullptr;

    static ResAssets* Instance;

    void Awake() override;
    void OnDestroy() override;
};

} // namespace Arvella
