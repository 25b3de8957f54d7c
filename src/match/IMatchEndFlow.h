#pragma once
// What the match controller asks of the screens around a match: the revive offer, the
// game-over result and the exit confirmation. The front end implements it with its dialogs;
// the revive offer answers with SnakeGame::OnReviveOk or SnakeGame::GameOver(0.1), the exit
// confirmation with the transition home that ends in SnakeGame::GameExit.
namespace Arvella {

class SnakeGame;

class IMatchEndFlow {
public:
    virtual ~IMatchEndFlow() = default;

    virtual void ShowRevive(SnakeGame& game) = 0;
    virtual void ShowGameOver(SnakeGame& game) = 0;
    virtual void ShowExitConfirm(SnakeGame& game) = 0;
};

} // namespace Arvella
