#pragma once
// The classic dialog entrance: from 60 % size up to a 5 % overshoot in 0.15 s, then back
// to full size in 0.1 s (width and height only), on unscaled time, keyed to the target.
#include <functional>

namespace engine {
class Component;
}

namespace Arvella {

class DialogClassic {
public:
    DialogClassic() = delete;

    static constexpr float StartScale = 0.6f;
    static constexpr float Overshoot = 1.05f;
    static constexpr float GrowSeconds = 0.15f;
    static constexpr float SettleSeconds = 0.1f;

    static void Play(engine::Component& target, std::function<void()> onEnter);
};

} // namespace Arvella
