#pragma once
// The assets the shell's own pieces use by role: the wrapper every dialog is shown in, the
// toast, and the click of buttons and of the back key. The game's resource catalogue
// provides them (GameAppBase::SetAssets); without one, a dialog gets a plain wrapper, a
// toast is not shown and clicks are silent (each with a log line).
#include <string>

namespace engine {
class AudioClip;
}

namespace Arvella {

class IAppAssets {
public:
    virtual ~IAppAssets() = default;
    virtual const std::string& DialogTemplate() const = 0; // the full-screen wrapper with the veil
    virtual const std::string& ToastTemplate() const = 0;  // its root carries UIToast
    virtual const engine::AudioClip* ClickSound() const = 0;
};

} // namespace Arvella
