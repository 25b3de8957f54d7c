#pragma once
// One circular segment of a snake; child i of the snake's root node (the head is child 0).
// A body segment's placement is its snake's (SnakeObj::Body); its node shows it when drawn.
#include "arena/RegionEntity.h"

#include <glm/glm.hpp>

namespace Arvella {

class SnakeObj;

class SnakeNode : public RegionEntity {
public:
    static constexpr int HeadSort = 1000;

    engine::SpriteRenderer* mRender = nullptr;
    SnakeObj* obj = nullptr;
    SnakeNode* next = nullptr;

    // Local rotation in degrees; only z (the heading, in (-90, 270] for a body segment) is
    // ever set. The head keeps the heading it was given (0 from its spawn until then); a body
    // segment faces along the gap to the one ahead.
    glm::vec3 Angles() const;
    // Sets the heading (the head's steering) and turns the segment's node to it.
    void SetHeading(float degrees);

    bool EnterMap(MapRegion& region) override;
    // The snake, which a head compares with to pass over its own segments.
    const void* PlacementOwner() const override { return obj; }
    // A body segment's placement is its snake's, which tells the grid of every change.
    bool PlacedByNode() const override { return !InBody(); }

    // Where the segment stands, its radius and its heading: from its snake's body, else (the
    // head, an unbound segment) from its node.
    glm::vec3 GetPosition() const override;
    float GetRadius() const override;
    // The local scale (the thickness its snake gave it).
    glm::vec3 Scale() const;
    // The local z angle, in (-180, 180] for a turned segment.
    float TurnAngle() const;
    // The place in the chain, as last bound.
    size_t Index() const { return _index; }

    // Binds this segment and every one behind it to the parent's snake and renews their
    // sorting orders (1000 - index).
    virtual void OnBuild(int index);
    // Clears the bindings and returns the segment to its pool.
    virtual void DeSpawn();

protected:
    void Bind(int index);
    // For SnakeHead.
    void SetSteered() { _steered = true; }

private:
    bool InBody() const;

    size_t _index = 0;
    glm::vec3 _angles{0.0f};
    bool _steered = false; // a head: its heading is _angles (0 until SetHeading), not its node's
};

} // namespace Arvella
