/*
 * Calls AIUpdate on the game's character while play runs and that snake is undefeated.
 */
#include "match/SnakeAI.h"

#include "arena/ISnakeGame.h"
#include "match/SnakeObj.h"

namespace Arvella {

void SnakeAI::FixedUpdate() {
    if (!game || !game->IsPlaying()) return;
    SnakeObj* s = game->Character();
    if (s && s->head() && !s->IsDefeated()) s->AIUpdate();
}

} // namespace Arvella
