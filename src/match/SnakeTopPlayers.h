#pragma once
// The leaderboard: the ten best snakes, or the nine best and the player's own line. Each
// line is a text whose first child carries the score text.
#include "engine/core/Component.h"

#include <array>
#include <vector>

namespace engine {
class Text;
}

namespace Arvella {

class SnakeObj;

class SnakeTopPlayers : public engine::Component {
public:
    static constexpr int Shown = 10;

    std::vector<engine::Text*> rank; // the lines, top to bottom

    // Sorts `snakes` by score (highest first; equal scores keep their order), ranks them and
    // fills the lines. Nothing happens for 10 snakes or fewer.
    void SetTopPlayers(std::vector<SnakeObj*>& snakes);
    // Blanks every line and score text.
    void TopReset();

    void Awake() override { TopReset(); }
    void OnDisable() override { TopReset(); }

private:
    void Fill(const std::array<SnakeObj*, Shown>& shown, int count);
};

} // namespace Arvella
