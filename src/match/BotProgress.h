#pragma once
// One power-up timer ring of the player's snake: the bottle's picture inside a ring that
// fills from empty to full over the power-up's duration; then it tells its owner and goes
// back to its pool.
#include "engine/core/Component.h"
#include "framework/FoodId.h"

#include <functional>

namespace engine {
class Image;
}

namespace Arvella {

class BotProgress : public engine::Component {
public:
    using ShowHide = std::function<void(FoodId, bool)>;

    engine::Image* ico = nullptr;
    engine::Image* progress = nullptr;
    FoodId id = FoodId::BotMagnetic;

    // Starts (or restarts from empty) the ring for `bot`; onShowHide(bot, true) at once and
    // onShowHide(bot, false) when the ring is full.
    void ShowBot(FoodId bot, ShowHide onShowHide);
    bool Running() const { return _running; }

    // One fixed step of the power-up's time; the match controller steps every ring after each
    // fixed step of a match, so a power-up ends between the same two steps at any frame rate.
    void Step(float dt);
    // A hidden ring stops where it is; the next match start releases it.
    void OnDisable() override { _running = false; }

private:
    ShowHide onShowHide;
    float _elapsed = 0.0f;
    float _duration = 0.0f;
    bool _running = false;
};

} // namespace Arvella
