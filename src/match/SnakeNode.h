#pragma once
// One circular segment of a snake; child i of the snake's root node (the head is child 0).
#include "arena/RegionEntity.h"

#include <glm/glm.hpp>

#include <cmath>
#include <vector>

namespace Arvella {

class MapRegion;
class SnakeObj;

class SnakeNode : public RegionEntity {
public:
    static constexpr int HeadSort = 1000;

    engine::SpriteRenderer* mRender = nullptr;
    SnakeObj* obj = nullptr;
    SnakeNode* next = nullptr;

    // Local rotation in degrees; only z (the heading, in (-90, 270] for a body segment) is
    // ever set. The head keeps the heading it was given (0 from its spawn until then); a body
    // segment faces along the gap to the one ahead, and the angle is taken from its node when
    // read.
    glm::vec3 Angles() const;
    // Sets the heading (the head's steering) and turns the segment's node to it.
    void SetHeading(float degrees);

    // The snake, which a head compares with to pass over its own segments.
    const void* PlacementOwner() const override { return obj; }

    // Where the segment stands, its radius and its heading: from its snake's held body while
    // the snake holds it (see SnakeObj::BodyState), else from its node.
    glm::vec3 GetPosition() const override;
    float GetRadius() const override;
    // The local z angle as the node gives it, in (-180, 180] for a turned segment.
    float TurnAngle() const;
    // Its node changed: the grid's record is stale, and a held placement takes the change in.
    void OnWorldMoved() override;

    // Binds this segment and every one behind it to the parent's snake and renews their
    // sorting orders (1000 - index).
    virtual void OnBuild(int index);
    // Clears the bindings and returns the segment to its pool.
    virtual void DeSpawn();

    // Moves this segment and, in order, every segment behind it; `previous` is nullptr for
    // the head. Each moved segment then re-registers in the grid when it came near a cell
    // edge (from the tail back to this one).
    void Move(SnakeNode* previous);

    // The remainder test of the re-registration: true when the segment of radius r stayed
    // well inside its cell between the two positions.
    static bool StaysInCell(glm::vec2 from, glm::vec2 to, float r);
    // |remainder of x and of y divided by 10|, as the test takes them (exact, as std::fmod's).
    static glm::vec2 CellRemainders(glm::vec2 p);

protected:
    void Bind(int index);
    // For SnakeHead.
    void SetSteered() { _steered = true; }

private:
    // The parent's world matrix when it is a plain shift and uniform scale, else nullptr.
    static const glm::mat4* PlainWorldOf(const engine::Node* parent);
    // Where a segment went in a step: world positions before and after, and the two entries
    // of its new world matrix that give its radius (m00, m10).
    struct Stepped {
        SnakeNode* segment;
        glm::vec2 from, to;
        glm::vec2 axes;
    };
    // Follows the segment ahead, which stands at `p` in the root's space (both are children
    // of the root, whose world placement `m` is plain); `n` is this segment's node. Returns
    // the new local position.
    glm::vec3 FollowInRoot(engine::Node& n, const glm::vec3& p, float t, const glm::mat4& m, Stepped& out);
    // The same for any other placement, in world space.
    void FollowInWorld(const SnakeNode& previous, float t, Stepped& out);
    // The unit direction of the gap (p - q) to the segment ahead, which the segment is turned
    // to: heading h of direction (x, y) is atan2(y, x) + 90 degrees, so cos h = -y and
    // sin h = x. A zero gap (a segment just grown onto the one ahead) has no direction:
    // (1, 0), heading 90.
    static glm::vec2 GapDirection(glm::vec2 gap);
    // The grid check of a moved segment: its radius (into r) and placement record, then, when
    // it may have left its registered cells, the remainder test. True when it is to refresh
    // its cells.
    bool CheckRegion(MapRegion& region, const Stepped& step, SpriteSizes& sizes, float& r);
    // The same test on remainders already taken.
    static bool RemaindersStay(glm::vec2 fromRem, glm::vec2 toRem, float r);

    // True when the snake holds this segment's placement.
    bool IsHeld() const;
    // A moved segment that may have left its cells, with where it went.
    struct Refresh {
        SnakeNode* segment;
        glm::vec2 to;
        float radius;
    };
    // The walk of a held body, behind the head that moved already; `root` is the snake's plain
    // root placement. Segments that may have left their cells are added to `refresh`.
    void MoveHeld(MapRegion& region, const glm::mat4& root, float t, std::vector<Refresh>& refresh);

    size_t _index = 0; // the place in the chain, as last bound
    glm::vec3 _angles{0.0f};
    bool _steered = false; // a head: its heading is _angles (0 until SetHeading), not its node's
    glm::vec2 _remaindersAt{NAN, NAN}; // the position whose remainders are kept (none yet)
    glm::vec2 _remainders{0.0f};
};

} // namespace Arvella
