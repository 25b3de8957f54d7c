#pragma once
// The application-wide asset holder: the toast and dialog-wrapper templates and the menu click.
#include "engine/core/Component.h"
#include "framework/IAppAssets.h"

#include <string>

namespace Arvella {

// It is the shell's IAppAssets while it exists.
class ResAssets : public engine::Component, public IAppAssets {
public:
    std::string layToast;  // template name; its root carries UIToast
    std::string layDialog; // template name: the full-screen wrapper with the veil and touch-outside button
    const engine::AudioClip* sMenu = nullptr;

    static ResAssets* Instance;

    const std::string& DialogTemplate() const override { return layDialog; }
    const std::string& ToastTemplate() const override { return layToast; }
    const engine::AudioClip* ClickSound() const override { return sMenu; }

    void Awake() override;
    void OnDestroy() override;
};

} // namespace Arvella
