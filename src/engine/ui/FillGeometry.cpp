/*
 * Works out which part of a rectangle a fill covers, as a point test and as a polygon. Both clamp
 * the amount and share LinearPart for straight fills. Radial fills share SweepOffset, which
 * measures angles from the start ray in the fill's direction, so hit tests and drawn shapes agree.
 */
#include "engine/ui/FillGeometry.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {
constexpr float kEpsilon = 1e-4f;

float StartAngle(int origin) {
    switch (origin) {
    case 1: return 0.0f;   // right
    case 2: return 90.0f;  // top
    case 3: return 180.0f; // left
    default: return -90.0f; // bottom
    }
}

float Wrap360(float degrees) {
    // fmod keeps the sign of its input: -90 stays -90 and needs the added turn to become 270.
    float d = std::fmod(degrees, 360.0f);
    if (d < 0.0f) d += 360.0f;
    return d;
}

// How far along the sweep an angle lies (0..360).
float SweepOffset(const FillSettings& fill, float angle) {
    const float a0 = StartAngle(fill.origin);
    // For a clockwise fill from the bottom, the left side (180) gives -90 - 180 = -270, wrapped to
    // 90: a quarter of the way round.
    return Wrap360(fill.clockwise ? a0 - angle : angle - a0);
}

// The point where a ray from the centre at `angle` leaves the normalised square [-1, 1]^2.
glm::vec2 SquareEdge(float angle) {
    const float r = glm::radians(angle);
    const glm::vec2 d(std::cos(r), std::sin(r));
    // Dividing by the larger component puts that one on the border: 45 degrees gives the corner
    // (1, 1).
    return d / std::max(std::abs(d.x), std::abs(d.y));
}

UIRect LinearPart(const FillSettings& fill, const UIRect& rect, float amount) {
    UIRect part = rect;
    const glm::vec2 size = rect.Size();
    if (fill.method == FillMethod::Horizontal) {
        // Origin 1 keeps the far edge fixed: x from 0 to 200 with amount 0.25 leaves 150 to 200.
        if (fill.origin == 1) part.min.x = rect.max.x - size.x * amount;
        else part.max.x = rect.min.x + size.x * amount;
    } else {
        if (fill.origin == 1) part.min.y = rect.max.y - size.y * amount;
        else part.max.y = rect.min.y + size.y * amount;
    }
    return part;
}
} // namespace

bool FillContains(const FillSettings& fill, const UIRect& rect, glm::vec2 point) {
    if (!rect.Contains(point)) return false;
    const float amount = std::clamp(fill.amount, 0.0f, 1.0f);
    if (amount <= 0.0f) return false;
    if (fill.method != FillMethod::Radial360) return LinearPart(fill, rect, amount).Contains(point);
    if (amount >= 1.0f) return true;
    const glm::vec2 half = rect.Size() * 0.5f;
    if (half.x <= 0.0f || half.y <= 0.0f) return false;
    const glm::vec2 q = (point - rect.Center()) / half;
    // The centre has no direction but is part of every non-empty sweep.
    if (glm::dot(q, q) < kEpsilon * kEpsilon) return true;
    const float angle = glm::degrees(std::atan2(q.y, q.x));
    const float offset = SweepOffset(fill, angle);
    const float sweep = amount * 360.0f;
    // The start ray itself belongs to the fill (offset close to 360 reads as 0).
    return offset <= sweep + kEpsilon || offset >= 360.0f - kEpsilon;
}

std::vector<glm::vec2> FillPolygon(const FillSettings& fill, const UIRect& rect) {
    const float amount = std::clamp(fill.amount, 0.0f, 1.0f);
    if (amount <= 0.0f) return {};
    if (fill.method != FillMethod::Radial360) {
        const UIRect p = LinearPart(fill, rect, amount);
        return {p.min, {p.max.x, p.min.y}, p.max, {p.min.x, p.max.y}};
    }
    const glm::vec2 centre = rect.Center();
    const glm::vec2 half = rect.Size() * 0.5f;
    auto toRect = [&](glm::vec2 q) { return centre + q * half; };

    const float a0 = StartAngle(fill.origin);
    const float sweep = amount * 360.0f;
    const float dir = fill.clockwise ? -1.0f : 1.0f;

    std::vector<glm::vec2> out;
    // At most centre, start, four corners and end.
    out.reserve(7);
    out.push_back(centre);
    out.push_back(toRect(SquareEdge(a0)));
    // Corners strictly inside the sweep, in sweep order.
    std::vector<float> corners;
    for (float c : {45.0f, 135.0f, 225.0f, 315.0f}) {
        const float offset = SweepOffset(fill, c);
        // A corner lying on the start or end ray is left out, since that point is added
        // separately. A clockwise quarter from the bottom keeps just the bottom-left corner, at
        // offset 45.
        if (offset > kEpsilon && offset < sweep - kEpsilon) corners.push_back(offset);
    }
    std::sort(corners.begin(), corners.end());
    for (float offset : corners) out.push_back(toRect(SquareEdge(a0 + dir * offset)));
    out.push_back(toRect(SquareEdge(a0 + dir * sweep)));
    return out;
}

} // namespace engine
