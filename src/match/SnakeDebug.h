#pragma once
// Development aids: four labels with the player's snake's scale, length and spacing and the
// camera's thickness factor (present only when the HUD is built with debug labels), and a
// consistency check of a running match used by the soak tests and the simulator.
#include "engine/core/Component.h"

#include <string>
#include <vector>

namespace engine {
class Node;
class Text;
} // namespace engine

namespace Arvella {

class MapRegion;
class MonoPools;
class SnakeGame;
class SnakeObj;

class SnakeDebug : public engine::Component {
public:
    SnakeGame* game = nullptr;
    engine::Text* snakeSpace = nullptr;
    engine::Text* snakeFoods = nullptr;
    engine::Text* snakeScale = nullptr;
    engine::Text* foodScale = nullptr;

    void FixedUpdate() override;
};

// Checks that the pieces of a running match agree with each other.
class MatchInvariants {
public:
    MatchInvariants() = delete;

    struct Scene {
        const MapRegion* region = nullptr;
        const MonoPools* pools = nullptr;
        const std::vector<SnakeObj*>* snakes = nullptr; // the population, player included
        const engine::Node* aiParent = nullptr;         // the node holding the AI snakes
        int cap = 30;                                   // the population cap
    };

    // An empty text when everything holds, else the first fault found:
    //  - the grid's cell lists, its registrations and its food and snake maps agree
    //    with each other and with the food items and segments in play;
    //  - every pooled piece is either idle in its pool or in use, never both, never twice;
    //  - every snake in play has at least 9 segments;
    //  - the population exceeds the cap by at most the one revived player.
    static std::string Check(const Scene& scene);
};

} // namespace Arvella
