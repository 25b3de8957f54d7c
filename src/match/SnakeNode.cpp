#include "match/SnakeNode.h"

#include "arena/MapRegion.h"
#include "arena/MonoPoolSnake.h"
#include "engine/core/Node.h"
#include "engine/render/SpriteRenderer.h"
#include "match/Heading.h"
#include "match/SnakeObj.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace Arvella {

void SnakeNode::Bind(int index) {
    engine::Node* parent = GetNode().Parent();
    obj = parent ? parent->GetComponent<SnakeObj>() : nullptr;
    mRender = GetComponent<engine::SpriteRenderer>();
    if (mRender) mRender->sortingOrder = HeadSort - index;
}

void SnakeNode::OnBuild(int index) {
    Bind(index);
    // The rest of the chain, without recursion (long snakes have hundreds of segments).
    int i = index + 1;
    for (SnakeNode* s = next; s; s = s->next) s->Bind(i++);
}

void SnakeNode::DeSpawn() {
    mRender = nullptr;
    obj = nullptr;
    next = nullptr;
    angles = glm::vec3(0.0f);
    MonoPoolSnake::DeSpawn(&GetNode());
}

bool SnakeNode::StaysInCell(glm::vec2 from, glm::vec2 to, float r) {
    const float d = 10.0f;
    for (float v : {from.x, from.y, to.x, to.y})
        if (!(std::fabs(std::fmod(v, d)) + r < d * 0.5f)) return false;
    return true;
}

void SnakeNode::Follow(const SnakeNode& previous, float t) {
    engine::Node& n = GetNode();
    const engine::Node* parent = n.Parent();
    // Segments are siblings under the snake's root, whose world placement is a plain shift
    // and uniform scale: the follow and the heading then read the same in its local space,
    // which spares a world matrix and its inverse per segment and step.
    const glm::mat4* m = parent && previous.GetNode().Parent() == parent ? &parent->LocalToWorld() : nullptr;
    const bool plain = m && (*m)[0][1] == 0.0f && (*m)[1][0] == 0.0f && (*m)[0][0] == (*m)[1][1] && (*m)[0][0] > 0.0f;
    if (!plain) {
        const glm::vec3 p = previous.GetNode().Position();
        const glm::vec3 q = n.Position();
        _oldPosition = q;
        angles.z = HeadingOf(p - q);
        n.SetPosition({q.x + (p.x - q.x) * t, q.y + (p.y - q.y) * t, q.z});
        n.SetLocalEulerAngles(angles);
        return;
    }
    const glm::vec3 p = previous.GetNode().LocalPosition();
    const glm::vec3 q = n.LocalPosition();
    const float scale = (*m)[0][0];
    _oldPosition = glm::vec3((*m)[3]) + q * glm::vec3(scale, scale, (*m)[2][2]);
    angles.z = HeadingOf(p - q);
    n.SetLocalPosition({q.x + (p.x - q.x) * t, q.y + (p.y - q.y) * t, q.z});
    n.SetLocalEulerAngles(angles);
}

float SnakeNode::HeadingOf(glm::vec3 d) {
    glm::vec2 gap(d.x, d.y);
    const float len = glm::length(gap);
    // A zero gap (a segment just grown onto the one ahead) has no direction: heading 90.
    gap = len > 1e-5f ? gap / len : glm::vec2(0.0f);
    return Heading::FromVector(gap);
}

void SnakeNode::CheckRegion() {
    const glm::vec3 now = GetNode().Position();
    if (StaysInCell({_oldPosition.x, _oldPosition.y}, {now.x, now.y}, GetRadius())) return;
    if (MapRegion* region = MapRegion::Ins()) region->RefreshNodeRegion(MapRegionType::REGION_TYPE_SNAKE, *this);
}

void SnakeNode::Move(SnakeNode* previous) {
    if (!obj) return;
    const glm::vec3 delta = obj->deltaMove;
    // Fraction of the gap to the segment ahead that each segment covers in this step.
    const float k = 0.333f / (glm::length(delta) + 0.21f);
    const float t = std::clamp(k * (obj->speed * 0.086f) / obj->space, 0.0f, 1.0f);

    // Segments have no back link: the moved ones are collected so that they can re-register
    // from the tail back to this one, as a recursive walk would.
    static std::vector<SnakeNode*> moved = [] {
        std::vector<SnakeNode*> v;
        v.reserve(1024);
        return v;
    }();
    moved.clear();
    moved.push_back(this);
    SnakeNode* first = this;
    if (!previous) {
        engine::Node& n = GetNode();
        _oldPosition = n.Position();
        n.SetPosition(_oldPosition + delta);
        previous = this;
        first = next;
    } else {
        moved.clear();
    }
    for (SnakeNode* s = first; s; s = s->next) {
        s->Follow(*previous, t);
        previous = s;
        moved.push_back(s);
    }
    for (size_t i = moved.size(); i-- > 0;) moved[i]->CheckRegion();
}

} // namespace Arvella
