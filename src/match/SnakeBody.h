#pragma once
// What a snake's segments are in the simulation, one entry per segment in chain order, in
// flat arrays: the local position under the snake's root, the turn ((cos, sin) of the
// heading), the previous step's position and turn (what drawing blends from), the scale, the
// picture size and bounds scale (for the radius) and the grid slot last noted. Entry 0 is the
// head's, whose node the steering moves; of it the body keeps only the position, which the
// walk reads.
//
// The segments' nodes are a drawn view of the body: Draw writes them, nothing reads them.
#include <glm/glm.hpp>

#include <cmath>
#include <cstddef>
#include <vector>

namespace Arvella {

class SnakeNode;
class SpatialGrid;

class SnakeBody {
public:
    size_t Size() const { return _segment.size(); }
    SnakeNode* Segment(size_t i) const { return _segment[i]; }
    // True when entry `i` (1 on: the head has its node) is `segment`.
    bool Holds(size_t i, const SnakeNode* segment) const { return i > 0 && i < _segment.size() && _segment[i] == segment; }
    const glm::vec3& Local(size_t i) const { return _at[i]; }
    glm::vec2 Turn(size_t i) const { return _turn[i]; }
    glm::vec2 Scale(size_t i) const { return _scale[i]; }

    // --- building
    // Room for `n` segments in every array, so that growing to that length allocates nothing.
    void Reserve(size_t n);
    void Clear();
    // Appends a segment where its node stands, turned and scaled as the node is.
    void Append(SnakeNode& segment);
    // Inserts `segment` at `i` (1 on) as a copy of entry i - 1: at its world position under
    // `root`, turned to `degrees`, with scale `scale`, as a node placed so would stand.
    void InsertCopy(size_t i, SnakeNode& segment, const glm::mat4& root, float degrees, glm::vec2 scale);
    void Erase(size_t i);
    // Puts entry `i` at local position `p`, turned to `turn`, without a blend from before.
    void Place(size_t i, const glm::vec3& p, glm::vec2 turn);
    void SetScale(size_t i, glm::vec2 s) { _scale[i] = s; }
    // The head's local position, as the walk follows it.
    void SetHeadAt(const glm::vec3& p) { _at[0] = p; }
    // Every entry is drawn where it stands, without a blend from the step before.
    void ResetBlend();

    // --- world placement under a root of world matrix `root` (the products and sums of a
    // node's own world matrix, Node::RecomputeWorld, so that both give the same bits)
    static glm::vec3 World(const glm::mat4& root, const glm::vec3& local) {
        glm::vec3 w;
        for (int r = 0; r < 3; ++r) w[r] = root[0][r] * local.x + root[1][r] * local.y + root[2][r] * local.z + root[3][r];
        return w;
    }
    // The radius of the segment's picture, from the entries m00 and m10 of its world matrix.
    float Radius(const glm::mat4& root, size_t i) const { return RadiusOf(AxesOf(root, _turn[i], _scale[i]), _size[i], _boundsScale[i]); }

    // --- the fixed step
    // A moved segment that may have left its cells, with where it went.
    struct Refresh {
        SnakeNode* segment;
        glm::vec2 to;
        float radius;
    };
    // Every segment behind the head follows the one ahead by the fraction `t` of the gap and
    // turns along it; each notes its placement in the grid (when there is one), and those
    // that may have left their cells are added to `refresh`, head end first.
    void Follow(const glm::mat4& root, float t, SpatialGrid* grid, std::vector<Refresh>& refresh);

    // The remainder test of a re-registration: true when a segment of radius r stayed well
    // inside its cell between the two positions.
    static bool StaysInCell(glm::vec2 from, glm::vec2 to, float r);
    // |remainder of x and of y divided by 10|, as the test takes them (exact, as std::fmod's).
    static glm::vec2 CellRemainders(glm::vec2 p);

    // --- drawing: each segment's node gets its placement blended between the last two steps
    // (alpha 0 = previous, 1 = now) and its scale.
    void Draw(float alpha) const;

private:
    static glm::vec2 AxesOf(const glm::mat4& m, glm::vec2 turn, glm::vec2 scale) {
        const float a = turn.x * scale.x, b = turn.y * scale.x;
        const float c = -turn.y * scale.y, d = turn.x * scale.y;
        return {m[0][0] * a + m[1][0] * b, m[0][0] * c + m[1][0] * d};
    }
    // Half the x extent of a picture of local size `size` drawn with axes m00, m10, times the
    // bounds scale (as RegionEntity::GetRadius).
    static float RadiusOf(glm::vec2 axes, glm::vec2 size, float boundsScale) {
        return (std::fabs(axes.x) * size.x + std::fabs(axes.y) * size.y) * 0.5f * boundsScale;
    }
    void TakeShape(size_t i);

    std::vector<SnakeNode*> _segment;
    std::vector<glm::vec3> _at;
    std::vector<glm::vec2> _turn;
    std::vector<glm::vec2> _prevAt;
    std::vector<glm::vec2> _prevTurn;
    std::vector<glm::vec2> _scale;
    std::vector<glm::vec2> _size;
    std::vector<float> _boundsScale;
    std::vector<int> _slot;
};

} // namespace Arvella
