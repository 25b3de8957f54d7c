#include "match/SnakeBody.h"

#include "arena/SpatialGrid.h"
#include "engine/core/Intrinsics.h"
#include "engine/core/Node.h"
#include "match/SnakeNode.h"

#include <cmath>
#include <cstdint>

namespace Arvella {

namespace {
// std::fmod(v, 10), which the remainder test needs four times per segment and step, without
// the library call. For |v| < 2^20 a float is never closer to a multiple of 10 than 2^-24 of
// its size unless it is one, and the double product v * 0.1 is off by far less (and never
// falls short of an exact multiple, 0.1 being rounded up), so its integer part is that of
// v / 10; v - 10 q is then exact in double: the result is the exact remainder, as fmod's is.
float Remainder10(float v) {
    if (!(std::fabs(v) < 1048576.0f)) return std::fmod(v, 10.0f);
    const double x = static_cast<double>(v);
    const auto q = static_cast<double>(static_cast<int64_t>(x * 0.1));
    return static_cast<float>(x - q * 10.0);
}

// The unit direction of the gap (p - q) to the segment ahead, which a segment is turned to:
// heading h of direction (x, y) is atan2(y, x) + 90 degrees, so cos h = -y and sin h = x. A
// zero gap (a segment just grown onto the one ahead) has no direction: (1, 0), heading 90.
glm::vec2 GapDirection(glm::vec2 gap) {
    const float len = glm::length(gap);
    return len > 1e-5f ? gap / len : glm::vec2(1.0f, 0.0f);
}

bool RemaindersStay(glm::vec2 fromRem, glm::vec2 toRem, float r) {
    // All four without early exits: which one fails is unpredictable, the work is not.
    return (fromRem.x + r < 5.0f) & (fromRem.y + r < 5.0f) & (toRem.x + r < 5.0f) & (toRem.y + r < 5.0f);
}
} // namespace

glm::vec2 SnakeBody::CellRemainders(glm::vec2 p) {
    // Remainder10 for x and y side by side (the same double operations, two lanes at once).
    // (|v / 10| < 2^17 here, within the int lanes.)
    if (!(std::fabs(p.x) < 1048576.0f && std::fabs(p.y) < 1048576.0f)) return {std::fabs(Remainder10(p.x)), std::fabs(Remainder10(p.y))};
    const engine::simd::Double2 x{static_cast<double>(p.x), static_cast<double>(p.y)};
    const engine::simd::Double2 q = engine::simd::ToDouble(engine::simd::ToInt(x * 0.1));
    const engine::simd::Double2 rem = x - q * 10.0;
    return {std::fabs(static_cast<float>(rem[0])), std::fabs(static_cast<float>(rem[1]))};
}

bool SnakeBody::StaysInCell(glm::vec2 from, glm::vec2 to, float r) {
    return RemaindersStay(CellRemainders(from), CellRemainders(to), r);
}

// ---------------------------------------------------------------- building

void SnakeBody::Reserve(size_t n) {
    _segment.reserve(n);
    _at.reserve(n);
    _turn.reserve(n);
    _prevAt.reserve(n);
    _prevTurn.reserve(n);
    _scale.reserve(n);
    _size.reserve(n);
    _boundsScale.reserve(n);
    _slot.reserve(n);
}

void SnakeBody::Clear() {
    _segment.clear();
    _at.clear();
    _turn.clear();
    _prevAt.clear();
    _prevTurn.clear();
    _scale.clear();
    _size.clear();
    _boundsScale.clear();
    _slot.clear();
}

void SnakeBody::Append(SnakeNode& segment) {
    const engine::Node& n = segment.GetNode();
    const glm::vec3 at = n.LocalPosition();
    const glm::vec2 turn = n.TurnZ();
    _segment.push_back(&segment);
    _at.push_back(at);
    _turn.push_back(turn);
    _prevAt.emplace_back(at.x, at.y);
    _prevTurn.push_back(turn);
    _scale.emplace_back(n.LocalScale());
    _size.emplace_back(0.0f);
    _boundsScale.push_back(1.0f);
    _slot.push_back(-1);
    TakeShape(_segment.size() - 1);
}

void SnakeBody::InsertCopy(size_t i, SnakeNode& segment, const glm::mat4& root, float degrees, glm::vec2 scale) {
    // What a node placed at the world position of the entry ahead and turned to `degrees`
    // would hold: the position taken back into the root's space, the turn from the angle.
    const glm::vec3 world = World(root, _at[i - 1]);
    const glm::mat3 inverse = glm::inverse(glm::mat3(root));
    const glm::vec3 at = inverse * (world - glm::vec3(root[3]));
    const float r = glm::radians(degrees);
    const glm::vec2 turn{std::cos(r), std::sin(r)};
    const auto k = static_cast<std::ptrdiff_t>(i);
    _segment.insert(_segment.begin() + k, &segment);
    _at.insert(_at.begin() + k, at);
    _turn.insert(_turn.begin() + k, turn);
    _prevAt.insert(_prevAt.begin() + k, glm::vec2(at));
    _prevTurn.insert(_prevTurn.begin() + k, turn);
    _scale.insert(_scale.begin() + k, scale);
    _size.insert(_size.begin() + k, glm::vec2(0.0f));
    _boundsScale.insert(_boundsScale.begin() + k, 1.0f);
    _slot.insert(_slot.begin() + k, -1);
    TakeShape(i);
}

void SnakeBody::Erase(size_t i) {
    const auto k = static_cast<std::ptrdiff_t>(i);
    _segment.erase(_segment.begin() + k);
    _at.erase(_at.begin() + k);
    _turn.erase(_turn.begin() + k);
    _prevAt.erase(_prevAt.begin() + k);
    _prevTurn.erase(_prevTurn.begin() + k);
    _scale.erase(_scale.begin() + k);
    _size.erase(_size.begin() + k);
    _boundsScale.erase(_boundsScale.begin() + k);
    _slot.erase(_slot.begin() + k);
}

void SnakeBody::TakeShape(size_t i) {
    const SnakeNode& s = *_segment[i];
    const engine::SpriteRenderer* sprite = s.Sprite() ? s.Sprite() : s.GetComponent<engine::SpriteRenderer>();
    _size[i] = sprite ? sprite->LocalSize() : glm::vec2(0.0f);
    _boundsScale[i] = s.boundsScale;
}

void SnakeBody::Place(size_t i, const glm::vec3& p, glm::vec2 turn) {
    _at[i] = p;
    _turn[i] = turn;
    _prevAt[i] = glm::vec2(p);
    _prevTurn[i] = turn;
}

void SnakeBody::ResetBlend() {
    for (size_t i = 0; i < _at.size(); ++i) {
        _prevAt[i] = glm::vec2(_at[i]);
        _prevTurn[i] = _turn[i];
    }
}

// ---------------------------------------------------------------- the fixed step

void SnakeBody::Follow(const glm::mat4& m, float t, SpatialGrid* noted, std::vector<Refresh>& refresh) {
    const size_t count = _at.size();
    if (count == 0) return;
    // The arrays and the root's entries once, in locals: the grid notes in the loop would
    // otherwise have every one read again on each segment.
    SnakeNode* const* segments = _segment.data();
    glm::vec3* at = _at.data();
    glm::vec2* turns = _turn.data();
    glm::vec2* prevAt = _prevAt.data();
    glm::vec2* prevTurn = _prevTurn.data();
    const glm::vec2* scales = _scale.data();
    const glm::vec2* sizes = _size.data();
    const float* boundsScales = _boundsScale.data();
    int* slots = _slot.data();
    const float m00 = m[0][0], m01 = m[0][1], m10 = m[1][0], m11 = m[1][1];
    const float m20 = m[2][0], m21 = m[2][1], m30 = m[3][0], m31 = m[3][1];
    // World x and y as World gives them (the same products and sums in the same order).
    auto world = [&](const glm::vec3& p) { return glm::vec2{m00 * p.x + m10 * p.y + m20 * p.z + m30, m01 * p.x + m11 * p.y + m21 * p.z + m31}; };
    glm::vec3 ahead = at[0];
    for (size_t i = 1; i < count; ++i) {
        const glm::vec3 q = at[i];
        const glm::vec3 p = ahead;
        const glm::vec3 moved{q.x + (p.x - q.x) * t, q.y + (p.y - q.y) * t, q.z};
        const glm::vec2 dir = GapDirection({p.x - q.x, p.y - q.y});
        const glm::vec2 turn{-dir.y, dir.x};
        prevAt[i] = {q.x, q.y};
        prevTurn[i] = turns[i];
        at[i] = moved;
        turns[i] = turn;
        ahead = moved;
        if (!noted) continue;
        const glm::vec2 to = world(moved);
        // AxesOf and RadiusOf, written out on the locals.
        const glm::vec2 s = scales[i];
        const float a = turn.x * s.x, b = turn.y * s.x, c = -turn.y * s.y, d = turn.x * s.y;
        const glm::vec2 axes{m00 * a + m10 * b, m00 * c + m10 * d};
        const float r = RadiusOf(axes, sizes[i], boundsScales[i]);
        SnakeNode& segment = *segments[i];
        // Well inside its registered cells, a refresh would change nothing, whatever the
        // remainder test says: neither is needed.
        if (noted->Note(segment, slots[i], to, r)) continue;
        if (!StaysInCell(world(q), to, r)) refresh.push_back({&segment, to, r});
    }
}

// ---------------------------------------------------------------- drawing

void SnakeBody::Draw(float alpha) const {
    for (size_t i = 1; i < _at.size(); ++i) {
        engine::Node& n = _segment[i]->GetNode();
        const glm::vec2 from = _prevAt[i], to(_at[i]);
        const glm::vec2 p = from + (to - from) * alpha;
        // The turn blended along the shorter way (steps turn segments by far less than a
        // half turn); opposite turns have no middle, and the new one is drawn.
        glm::vec2 turn = _prevTurn[i] + (_turn[i] - _prevTurn[i]) * alpha;
        const float len = glm::length(turn);
        turn = len > 1e-4f ? turn / len : _turn[i];
        n.SetLocalPositionRotationZ({p.x, p.y, _at[i].z}, turn.x, turn.y);
        const glm::vec3& s = n.LocalScale();
        if (s.x != _scale[i].x || s.y != _scale[i].y) n.SetLocalScale({_scale[i].x, _scale[i].y, s.z});
    }
}

} // namespace Arvella
