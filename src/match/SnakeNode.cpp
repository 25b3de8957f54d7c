#include "match/SnakeNode.h"

#include "arena/MapRegion.h"
#include "arena/MonoPoolSnake.h"
#include "engine/core/Node.h"
#include "engine/render/SpriteRenderer.h"
#include "match/Heading.h"
#include "match/SnakeObj.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace Arvella {

void SnakeNode::Bind(int index) {
    _index = static_cast<size_t>(std::max(index, 0));
    engine::Node* parent = GetNode().Parent();
    obj = parent ? parent->GetComponent<SnakeObj>() : nullptr;
    mRender = GetComponent<engine::SpriteRenderer>();
    if (mRender) mRender->sortingOrder = HeadSort - index;
    if (MapRegion* region = MapRegion::Ins()) region->NoteOwner(*this);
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
    if (MapRegion* region = MapRegion::Ins()) region->NoteOwner(*this);
    _angles = glm::vec3(0.0f);
    MonoPoolSnake::DeSpawn(&GetNode());
}

namespace {
// std::fmod(v, 10), which this test needs four times per segment and step, without the
// library call. For |v| < 2^20 a float is never closer to a multiple of 10 than 2^-24 of its
// size unless it is one, and the double product v * 0.1 is off by far less (and never falls
// short of an exact multiple, 0.1 being rounded up), so its integer part is that of v / 10;
// v - 10 q is then exact in double: the result is the exact remainder, as fmod's is.
float Remainder10(float v) {
    if (!(std::fabs(v) < 1048576.0f)) return std::fmod(v, 10.0f);
    const double x = static_cast<double>(v);
    const auto q = static_cast<double>(static_cast<int64_t>(x * 0.1));
    return static_cast<float>(x - q * 10.0);
}
// Asks for the cache line of a segment that its grid check reads (bounds scale, sprite, slot).
void PrefetchGridData(const RegionEntity* segment) {
    if (segment) __builtin_prefetch(&segment->boundsScale, 1);
}
} // namespace

glm::vec2 SnakeNode::CellRemainders(glm::vec2 p) {
    // Remainder10 for x and y side by side (the same double operations, two lanes at once).
    using D2 = double __attribute__((vector_size(16)));
    using I2 = int32_t __attribute__((vector_size(8))); // |v / 10| < 2^17 here
    if (!(std::fabs(p.x) < 1048576.0f && std::fabs(p.y) < 1048576.0f)) return {std::fabs(Remainder10(p.x)), std::fabs(Remainder10(p.y))};
    const D2 x{static_cast<double>(p.x), static_cast<double>(p.y)};
    const D2 q = __builtin_convertvector(__builtin_convertvector(x * 0.1, I2), D2);
    const D2 rem = x - q * 10.0;
    return {std::fabs(static_cast<float>(rem[0])), std::fabs(static_cast<float>(rem[1]))};
}

bool SnakeNode::StaysInCell(glm::vec2 from, glm::vec2 to, float r) {
    return RemaindersStay(CellRemainders(from), CellRemainders(to), r);
}

bool SnakeNode::RemaindersStay(glm::vec2 fromRem, glm::vec2 toRem, float r) {
    // All four without early exits: which one fails is unpredictable, the work is not.
    return (fromRem.x + r < 5.0f) & (fromRem.y + r < 5.0f) & (toRem.x + r < 5.0f) & (toRem.y + r < 5.0f);
}

const glm::mat4* SnakeNode::PlainWorldOf(const engine::Node* parent) {
    if (!parent) return nullptr;
    const glm::mat4& m = parent->LocalToWorld();
    const bool plain = m[0][1] == 0.0f && m[1][0] == 0.0f && m[0][0] == m[1][1] && m[0][0] > 0.0f;
    return plain ? &m : nullptr;
}

[[gnu::always_inline]] inline glm::vec3 SnakeNode::FollowInRoot(engine::Node& n, const glm::vec3& p, float t, const glm::mat4& m, Stepped& out) {
    const glm::vec3 q = n.LocalPosition();
    const glm::vec3 moved{q.x + (p.x - q.x) * t, q.y + (p.y - q.y) * t, q.z};
    const glm::vec2 dir = GapDirection({p.x - q.x, p.y - q.y});
    n.StepTo(moved, -dir.y, dir.x);
    // The world position and radius as the node's world matrix will give them (its products
    // and sums less the terms that are zero under a plain root), without computing it; the
    // grid check writes them to the placement record.
    const float scale = m[0][0];
    const glm::vec3& size = n.LocalScale();
    out.segment = this;
    out.from = {m[3][0] + q.x * scale, m[3][1] + q.y * scale};
    out.to = {m[3][0] + moved.x * scale, m[3][1] + moved.y * scale};
    out.axes = {scale * (-dir.y * size.x), scale * (dir.x * size.y)};
    return moved;
}

void SnakeNode::FollowInWorld(const SnakeNode& previous, float t, Stepped& out) {
    engine::Node& n = GetNode();
    const glm::vec3 p = previous.GetNode().Position();
    const glm::vec3 q = n.Position();
    const glm::vec2 dir = GapDirection({p.x - q.x, p.y - q.y});
    const glm::vec3 moved{q.x + (p.x - q.x) * t, q.y + (p.y - q.y) * t, q.z};
    const engine::Node* parent = n.Parent();
    n.StepTo(parent ? parent->InverseTransformPoint(moved) : moved, -dir.y, dir.x);
    const glm::mat4& world = n.LocalToWorld();
    out = {this, glm::vec2(q), glm::vec2(world[3]), {world[0][0], world[1][0]}};
}

void SnakeNode::SetHeading(float degrees) {
    _angles.z = degrees;
    GetNode().SetLocalEulerAngles(_angles);
}

bool SnakeNode::IsHeld() const { return obj && obj->Holds(_index, this); }

glm::vec3 SnakeNode::GetPosition() const { return IsHeld() ? obj->HeldPosition(_index) : RegionEntity::GetPosition(); }

float SnakeNode::GetRadius() const {
    if (!IsHeld() || !Sprite()) return RegionEntity::GetRadius();
    const glm::vec2 axes = obj->HeldAxes(_index);
    SpriteSizes sizes;
    return RadiusFromAxes(axes.x, axes.y, sizes);
}

float SnakeNode::TurnAngle() const {
    if (!IsHeld()) return GetNode().LocalEulerAngles().z;
    const glm::vec2 turn = obj->Held(_index).turn;
    return engine::Node::AngleOfTurn(turn.x, turn.y);
}

void SnakeNode::OnWorldMoved() {
    RegionEntity::OnWorldMoved();
    if (IsHeld()) obj->NoteHeldNodeChanged(_index);
}

glm::vec3 SnakeNode::Angles() const {
    if (_steered) return _angles;
    // The node's angle, atan2(sin, cos) in (-180, 180], moved into the heading's range.
    float z = TurnAngle();
    if (z <= -90.0f) z += 360.0f;
    return {0.0f, 0.0f, z};
}

glm::vec2 SnakeNode::GapDirection(glm::vec2 gap) {
    const float len = glm::length(gap);
    return len > 1e-5f ? gap / len : glm::vec2(1.0f, 0.0f);
}

[[gnu::always_inline]] inline bool SnakeNode::CheckRegion(MapRegion& region, const Stepped& step, SpriteSizes& sizes, float& r) {
    r = RadiusFromAxes(step.axes.x, step.axes.y, sizes);
    // Well inside its registered cells, a refresh would change nothing, whatever the test
    // says: neither is needed.
    if (region.NotePlacement(*this, step.to, r)) return false;
    // The old position is usually the one this test saw last, whose remainders are kept.
    const glm::vec2 oldRem = step.from == _remaindersAt ? _remainders : CellRemainders(step.from);
    _remaindersAt = step.to;
    _remainders = CellRemainders(step.to);
    return !RemaindersStay(oldRem, _remainders, r);
}

void SnakeNode::MoveHeld(MapRegion& region, const glm::mat4& m, float t, std::vector<Refresh>& refresh) {
    // The follow, heading and grid check of FollowInRoot and CheckRegion, on the held states:
    // the same products and sums, without the nodes.
    const std::vector<SnakeObj::ChainLink>& links = obj->_chain;
    std::vector<SnakeObj::BodyState>& body = obj->_body;
    const size_t count = body.size();
    const float scale = m[0][0];
    glm::vec3 aheadAt = GetNode().LocalPosition();
    for (size_t i = 1; i < count; ++i) {
        if (i + 8 < count) region.PrefetchSlot(body[i + 8].slot);
        SnakeObj::BodyState& b = body[i];
        const glm::vec3 q = b.at;
        const glm::vec3 p = aheadAt;
        const glm::vec3 moved{q.x + (p.x - q.x) * t, q.y + (p.y - q.y) * t, q.z};
        const glm::vec2 dir = GapDirection({p.x - q.x, p.y - q.y});
        b.prevAt = {q.x, q.y};
        b.prevTurn = b.turn;
        b.at = moved;
        b.turn = {-dir.y, dir.x};
        aheadAt = moved;
        const glm::vec2 to{m[3][0] + moved.x * scale, m[3][1] + moved.y * scale};
        const float m00 = scale * (-dir.y * b.scale.x), m10 = scale * (dir.x * b.scale.y);
        const float r = (std::fabs(m00) * b.size.x + std::fabs(m10) * b.size.y) * 0.5f * b.boundsScale;
        SnakeNode& segment = *links[i].segment;
        if (region.NotePlacement(segment, b.slot, to, r)) continue;
        const glm::vec2 from{m[3][0] + q.x * scale, m[3][1] + q.y * scale};
        if (!RemaindersStay(CellRemainders(from), CellRemainders(to), r)) refresh.push_back({&segment, to, r});
    }
    obj->_bodyStamp = GetNode().StepStamp();
    obj->_bodyUnsynced = true;
}

void SnakeNode::Move(SnakeNode* previous) {
    if (!obj) return;
    const glm::vec3 delta = obj->deltaMove;
    // Fraction of the gap to the segment ahead that each segment covers in this step.
    const float k = 0.333f / (glm::length(delta) + 0.21f);
    const float t = std::clamp(k * (obj->speed * 0.086f) / obj->space, 0.0f, 1.0f);

    // Each moved segment notes its new placement in the grid at once; the few that may have
    // left their cells re-register after the walk, from the tail back to the first moved one,
    // as a recursive walk would.
    static std::vector<Refresh> refresh = [] {
        std::vector<Refresh> v;
        v.reserve(1024);
        return v;
    }();
    refresh.clear();
    SpriteSizes sizes;
    MapRegion* region = MapRegion::Ins();
    auto check = [&](SnakeNode& s, const Stepped& step) __attribute__((always_inline)) {
        float r = 0.0f;
        if (region && s.CheckRegion(*region, step, sizes, r)) refresh.push_back({&s, step.to, r});
    };
    // The snake's root is the same for every segment, and does not move during the walk.
    const engine::Node* root = GetNode().Parent();
    const glm::mat4* plainRoot = PlainWorldOf(root);
    SnakeNode* ahead = previous;
    SnakeNode* first = this;
    if (!previous) {
        engine::Node& n = GetNode();
        const glm::vec3 from = n.Position();
        n.SetPosition(from + delta);
        const glm::mat4& world = n.LocalToWorld();
        check(*this, {this, glm::vec2(from), glm::vec2(world[3]), {world[0][0], world[1][0]}});
        ahead = this;
        first = next;
    }
    // Segments are siblings under the snake's root, whose world placement is normally a plain
    // shift and uniform scale: the follow and the heading then read the same in its local
    // space, which spares a world matrix and its inverse per segment and step, and the
    // position of the segment ahead is carried along instead of read back.
    bool aheadInRoot = false;
    glm::vec3 aheadAt{0.0f};
    auto carry = [&](const SnakeNode& s) {
        aheadInRoot = plainRoot && s.GetNode().Parent() == root;
        aheadAt = s.GetNode().LocalPosition();
    };
    if (ahead) carry(*ahead);
    // One segment's follow of the one ahead (in the root's space while both are its children,
    // else in world space), then its grid check.
    auto follow = [&](SnakeNode& s, engine::Node& n) __attribute__((always_inline)) {
        Stepped step;
        if (aheadInRoot && n.Parent() == root) {
            aheadAt = s.FollowInRoot(n, aheadAt, t, *plainRoot, step);
        } else {
            s.FollowInWorld(*ahead, t, step);
            carry(s);
        }
        ahead = &s;
        check(s, step);
    };
    const std::vector<SnakeObj::ChainLink>& links = obj->Chain();
    const bool walksChain = !previous && root && links.size() == root->ChildCount() && links[0].segment == this;
    if (walksChain && plainRoot && region && obj->HoldBody()) {
        MoveHeld(*region, *plainRoot, t, refresh);
    } else if (walksChain) {
        obj->ReleaseBody(); // the nodes hold the body again
        // The head walks along its snake's chain array, the links in order (the two are
        // renewed together), which lets what a segment's move reads be fetched from memory a
        // few places ahead: the node, the segment's grid data and sprite, its grid record.
        // Any other walk follows the links.
        const size_t count = links.size();
        for (size_t at = 1; at < count && links[at].segment; ++at) {
            if (at + 4 < count) {
                if (links[at + 4].node) links[at + 4].node->PrefetchStep();
                if (region && links[at + 4].segment) region->PrefetchPlacement(*links[at + 4].segment);
            }
            if (at + 8 < count) {
                PrefetchGridData(links[at + 8].segment);
                if (links[at + 8].sprite) __builtin_prefetch(links[at + 8].sprite); // for the check's radius
            }
            follow(*links[at].segment, *links[at].node);
        }
    } else {
        obj->ReleaseBody();
        for (SnakeNode* s = first; s; s = s->next) follow(*s, s->GetNode());
    }
    for (size_t i = refresh.size(); i-- > 0;)
        region->RefreshNodeRegion(MapRegionType::REGION_TYPE_SNAKE, *refresh[i].segment, refresh[i].to, refresh[i].radius);
}

} // namespace Arvella
