#pragma once
// One circular segment of a snake; child i of the snake's root node (the head is child 0).
// A body segment's placement is its snake's (SnakeObj::Body); its node shows it when drawn.
#include "arena/RegionEntity.h"

#include <glm/glm.hpp>

#include <cstdint>

namespace Arvella {

class SnakeObj;

class SnakeNode : public RegionEntity {
public:
    static constexpr int HeadSort = 1000;

    SnakeObj* obj = nullptr;
    SnakeNode* next = nullptr;

    // Local rotation in degrees; only z (the heading, in (-90, 270] for a body segment) is
    // ever set. A body segment faces along the gap to the one ahead (the head: SnakeHead).
    virtual glm::vec3 Angles() const;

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

private:
    bool InBody() const;

    uint32_t _index = 0;
};

} // namespace Arvella
