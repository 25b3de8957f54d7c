#pragma once
// The match-end screens of the game: the revive offer, the result and the exit
// confirmation, as the dialogs of the front end. Also the helper the front-end dialogs use
// to make their one instance from its template.
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "match/IMatchEndFlow.h"

#include <string>

namespace Arvella {

class SnakeGame;

class MatchEndFlow : public IMatchEndFlow {
public:
    void ShowRevive(SnakeGame& game) override;
    void ShowGameOver(SnakeGame& game) override;
    void ShowExitConfirm(SnakeGame& game) override;
};

// The match controller of the running game (the activity's, else the registered one).
SnakeGame* CurrentGame();

} // namespace Arvella
