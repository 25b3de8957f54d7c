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
    _headingPending = false;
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
// Asks for every cache line of an object that is about to be used (and written).
void Prefetch(const void* object, size_t size) {
    const auto* p = static_cast<const char*>(object);
    for (size_t at = 0; at < size; at += 64) __builtin_prefetch(p + at, 1);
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

glm::vec3 SnakeNode::FollowInRoot(const glm::vec3& p, float t, const glm::mat4& m) {
    engine::Node& n = GetNode();
    const glm::vec3 q = n.LocalPosition();
    const float scale = m[0][0];
    _oldPosition = glm::vec3(m[3]) + q * glm::vec3(scale, scale, m[2][2]);
    const glm::vec2 dir = FaceGap({p.x - q.x, p.y - q.y});
    const glm::vec3 moved{q.x + (p.x - q.x) * t, q.y + (p.y - q.y) * t, q.z};
    n.StepTo(moved, -dir.y, dir.x); // the grid check below writes the placement record
    return moved;
}

void SnakeNode::FollowInWorld(const SnakeNode& previous, float t) {
    engine::Node& n = GetNode();
    const glm::vec3 p = previous.GetNode().Position();
    const glm::vec3 q = n.Position();
    _oldPosition = q;
    const glm::vec2 dir = FaceGap({p.x - q.x, p.y - q.y});
    const glm::vec3 moved{q.x + (p.x - q.x) * t, q.y + (p.y - q.y) * t, q.z};
    const engine::Node* parent = n.Parent();
    n.StepTo(parent ? parent->InverseTransformPoint(moved) : moved, -dir.y, dir.x);
}

void SnakeNode::SetHeading(float degrees) {
    _angles.z = degrees;
    _headingPending = false;
    GetNode().SetLocalEulerAngles(_angles);
}

glm::vec2 SnakeNode::FaceGap(glm::vec2 gap) {
    const float len = glm::length(gap);
    // A zero gap (a segment just grown onto the one ahead) has no direction: heading 90,
    // which is also the heading of (1, 0).
    _gapDir = len > 1e-5f ? gap / len : glm::vec2(1.0f, 0.0f);
    _headingPending = true;
    return _gapDir;
}

void SnakeNode::ResolveHeading() const {
    _angles = {0.0f, 0.0f, Heading::FromVector(_gapDir)};
    _headingPending = false;
}

void SnakeNode::CheckRegion(SpriteSizes& sizes) {
    // Position and radius from one look at the world matrix (segments override neither).
    const glm::mat4& world = GetNode().LocalToWorld();
    const glm::vec3 now(world[3]);
    const float r = RadiusFrom(world, sizes);
    const glm::vec2 old(_oldPosition.x, _oldPosition.y), moved(now.x, now.y);
    MapRegion* region = MapRegion::Ins();
    if (!region) return;
    // Well inside its registered cells, a refresh would change nothing, whatever the test
    // says: neither is needed.
    if (region->NotePlacement(*this, moved, r)) return;
    // The old position is usually the one this test saw last, whose remainders are kept.
    const glm::vec2 oldRem = old == _remaindersAt ? _remainders : CellRemainders(old);
    _remaindersAt = moved;
    _remainders = CellRemainders(moved);
    if (RemaindersStay(oldRem, _remainders, r)) return;
    region->RefreshNodeRegion(MapRegionType::REGION_TYPE_SNAKE, *this, moved, r);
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
    MapRegion* region = MapRegion::Ins();
    // The snake's root is the same for every segment, and does not move during the walk.
    const engine::Node* root = GetNode().Parent();
    const glm::mat4* plainRoot = PlainWorldOf(root);
    SnakeNode* ahead = previous;
    SnakeNode* first = this;
    // The head walks along its snake's chain array, which lets the segments a few places
    // further back be fetched from memory while this one moves; the links still decide,
    // and the fetching stops wherever the array disagrees with them.
    const std::vector<SnakeObj::ChainLink>* chain = nullptr;
    if (!previous) {
        engine::Node& n = GetNode();
        _oldPosition = n.Position();
        n.SetPosition(_oldPosition + delta);
        moved.push_back(this);
        ahead = this;
        first = next;
        if (!obj->Chain().empty() && obj->Chain()[0].segment == this) chain = &obj->Chain();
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
    size_t at = 0; // s's index in the chain array while the two agree
    for (SnakeNode* s = first; s; s = s->next) {
        if (chain && (++at >= chain->size() || (*chain)[at].segment != s)) chain = nullptr;
        if (chain) {
            const size_t count = chain->size();
            if (at + 8 < count) Prefetch((*chain)[at + 8].segment, sizeof(SnakeNode));
            if (at + 4 < count) {
                if ((*chain)[at + 4].node) (*chain)[at + 4].node->PrefetchPlacement();
                if (region) region->PrefetchPlacement(*(*chain)[at + 4].segment);
            }
        }
        if (aheadInRoot && s->GetNode().Parent() == root) {
            aheadAt = s->FollowInRoot(aheadAt, t, *plainRoot);
        } else {
            s->FollowInWorld(*ahead, t);
            carry(*s);
        }
        moved.push_back(s);
        ahead = s;
    }
    SpriteSizes sizes;
    for (size_t i = moved.size(); i-- > 0;) {
        if (i >= 12) {
            const SnakeNode& soon = *moved[i - 12];
            if (region) region->PrefetchPlacement(soon);
            soon.GetNode().PrefetchPlacement();
            if (soon.Sprite()) __builtin_prefetch(soon.Sprite());
        }
        moved[i]->CheckRegion(sizes);
    }
}

} // namespace Arvella
