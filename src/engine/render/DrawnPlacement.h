#pragma once
// Where the world is drawn in a frame: a node that blends (see Node::Blends) is drawn between
// its last two fixed-step placements, by the frame's place between them, and its subtree
// goes with it; the nearest blending node on a node's parent chain decides.
#include <glm/glm.hpp>

namespace engine {

class Node;

// Moves a blending node `n`, and what hangs under it, from where it stands to where it is
// drawn at `alpha` (0 = the previous step, 1 = now).
glm::mat4 InterpolationCorrection(const Node& n, float alpha);
// The node's world matrix as it is drawn this frame.
glm::mat4 DrawnLocalToWorld(const Node& n);

} // namespace engine
