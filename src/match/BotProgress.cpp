/*
 * Runs a ring by accumulated step time: ShowBot resets it and Step fills it until it reports the
 * end and returns its node to the pool.
 */
#include "match/BotProgress.h"

#include "arena/MonoPoolSnake.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/ui/Image.h"
#include "framework/StorageSnake.h"

namespace Arvella {

void BotProgress::ShowBot(FoodId bot, ShowHide callback) {
    const glm::vec3 p = GetNode().LocalPosition();
    GetNode().SetLocalPosition({p.x, p.y, 0.0f});
    id = bot;
    onShowHide = std::move(callback);
    if (onShowHide) onShowHide(id, true);
    if (progress) progress->SetFillAmount(0.0f);
    // The stored level lengthens the ring: level 5 gives 8 + 0.8 * 5 = 12 seconds.
    _duration = 8.0f + 0.8f * static_cast<float>(StorageSnake::GetBotLvl(bot, 0));
    _elapsed = 0.0f;
    _running = true;
}

void BotProgress::Step(float dt) {
    if (!_running) return;
    _elapsed += dt;
    const float fill = _duration > 0.0f ? _elapsed / _duration : 1.0f;
    if (progress) progress->SetFillAmount(fill);
    if (fill < 1.0f) return;
    _running = false;
    // The owner hears of the end while the node is still out of the pool.
    if (onShowHide) onShowHide(id, false);
    MonoPoolSnake::DeSpawn(&GetNode());
}

} // namespace Arvella
