#pragma once
// The full-screen fade between screens: black in over 0.15 s, a 0.05 s hold, the swap
// (onHide then onShow) while the screen is black, and back over 0.15 s, all on unscaled
// time. The node is active only while a fade runs; its image also takes every touch then.
#include "engine/core/Component.h"
#include "engine/tween/Sequence.h"

#include <functional>

namespace engine {
class Image;
}

namespace Arvella {

class UITransition : public engine::Component {
public:
    using Action = std::function<void()>;

    static constexpr float FadeIn = 0.15f;
    static constexpr float Hold = 0.05f;
    static constexpr float FadeOut = 0.15f;

    engine::Image* image = nullptr;

    // onHide and onShow run once, 0.2 s after the start; onOver (may be empty) at the end.
    // A Show while a fade runs is refused with a log line, so the swap can never run twice.
    void Show(Action onHide, Action onShow, Action onOver = nullptr);
    bool Running() const { return _running.IsActive(); }

private:
    engine::Sequence _running;
};

} // namespace Arvella
