#pragma once
// The first-match guide's place on the match HUD: `MatchHud/Guide/Panel` (a dark band with
// two lines of text near the bottom of the screen), hidden until the guide shows it.
namespace engine {
class Node;
}

namespace Arvella {

class MatchGuide;
class SnakeGame;

MatchGuide* BuildMatchGuide(engine::Node& hudRoot, SnakeGame* game);

} // namespace Arvella
