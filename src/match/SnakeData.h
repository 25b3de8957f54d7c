#pragma once
// The result record of the current (or last) match, shared by the whole run.
#include "match/PlayMold.h"

namespace Arvella {

class SnakeData {
public:
    static SnakeData& Ins();

    PlayMold mold = PlayMold::Endless;
    int score = 0;  // best score of the player's snake in this match (survives a revive)
    int revive = 0; // 0 none offered, 1 offered, above 10: no revive may be offered
    int weight = 0; // largest segment count growth gave the player's snake
    int rank = 88;  // the player's place at the last leaderboard refresh

    void OnGameStart(PlayMold m);
    // Raise-only setters.
    void SetScore(int s);
    void SetWeight(int w);
};

} // namespace Arvella
