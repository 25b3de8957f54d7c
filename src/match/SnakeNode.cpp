/*
 * Ties one segment to its snake and answers where it stands: from the snake's body when that holds
 * it at its index, otherwise from its own node. Building binds the chain by following the next
 * links, so those must be set first. Returning to the pool clears both links, after which the node
 * answers again.
 */
#include "match/SnakeNode.h"

#include "arena/MapRegion.h"
#include "arena/MonoPoolSnake.h"
#include "engine/core/Node.h"
#include "engine/render/SpriteRenderer.h"
#include "match/SnakeObj.h"

#include <algorithm>

namespace Arvella {

void SnakeNode::Bind(int index) {
    _index = static_cast<uint32_t>(std::max(index, 0));
    engine::Node* parent = GetNode().Parent();
    obj = parent ? parent->GetComponent<SnakeObj>() : nullptr;
    if (auto* sr = GetComponent<engine::SpriteRenderer>()) sr->sortingOrder = HeadSort - index;
    // Comes after obj is set, because PlacementOwner answers with obj.
    if (MapRegion* region = MapRegion::Ins()) region->Grid().NoteOwner(*this);
}

void SnakeNode::OnBuild(int index) {
    Bind(index);
    // The rest of the chain, without recursion (long snakes have hundreds of segments).
    int i = index + 1;
    for (SnakeNode* s = next; s; s = s->next) s->Bind(i++);
}

void SnakeNode::DeSpawn() {
    obj = nullptr;
    next = nullptr;
    // Noted again once obj is null, so the change of owner reaches the grid before the node goes
    // back to the pool.
    if (MapRegion* region = MapRegion::Ins()) region->Grid().NoteOwner(*this);
    MonoPoolSnake::DeSpawn(&GetNode());
}

bool SnakeNode::InBody() const { return obj && obj->Body().Holds(_index, this); }

bool SnakeNode::EnterMap(MapRegion& region) {
    region.snakeMap.Insert(EntityId(), this);
    return true;
}

glm::vec3 SnakeNode::GetPosition() const {
    if (!InBody()) return RegionEntity::GetPosition();
    return SnakeBody::World(obj->GetNode().LocalToWorld(), obj->Body().Local(_index));
}

float SnakeNode::GetRadius() const {
    if (!InBody()) return RegionEntity::GetRadius();
    return obj->Body().Radius(obj->GetNode().LocalToWorld(), _index);
}

glm::vec3 SnakeNode::Scale() const {
    const glm::vec3& node = GetNode().LocalScale();
    if (!InBody()) return node;
    const glm::vec2 s = obj->Body().Scale(_index);
    return {s.x, s.y, node.z};
}

float SnakeNode::TurnAngle() const {
    if (!InBody()) return GetNode().LocalEulerAngles().z;
    const glm::vec2 turn = obj->Body().Turn(_index);
    return engine::Node::AngleOfTurn(turn.x, turn.y);
}

glm::vec3 SnakeNode::Angles() const {
    // atan2(sin, cos) in (-180, 180], moved into the heading's range.
    float z = TurnAngle();
    // For example -135 becomes 225 and -90 becomes 270, while -89 stays, which gives the range
    // (-90, 270].
    if (z <= -90.0f) z += 360.0f;
    return {0.0f, 0.0f, z};
}

} // namespace Arvella
