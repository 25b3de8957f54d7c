/*
 * Computes a graphic's colour and its default hit area. A fade is stored as start and end tints
 * plus a start time, and TintColor evaluates it whenever asked; DrawColor builds on that.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>

namespace engine {

RectTransform* Graphic::GetRectTransform() const { return GetComponent<RectTransform>(); }

double Graphic::Now() const { return _fadeUnscaled ? Time::UnscaledNow() : Time::Now(); }

glm::vec4 Graphic::TintColor() const {
    // Also keeps the division below from seeing a zero duration.
    if (_fadeDuration <= 0.0f) return _tintTo;
    const double t = (Now() - _fadeStart) / static_cast<double>(_fadeDuration);
    if (t >= 1.0) return _tintTo;
    const float k = static_cast<float>(std::max(0.0, t));
    return _tintFrom + (_tintTo - _tintFrom) * k;
}

void Graphic::CrossFadeColor(glm::vec4 target, float duration, bool ignoreTimeScale, bool useAlpha, bool useRGB) {
    // Read before the fields change, so a new fade starts from the tint now showing, even halfway
    // through another.
    const glm::vec4 current = TintColor();
    glm::vec4 to = current;
    if (useRGB) to = glm::vec4(glm::vec3(target), to.a);
    if (useAlpha) to.a = target.a;
    _tintFrom = current;
    _tintTo = to;
    _fadeUnscaled = ignoreTimeScale;
    _fadeDuration = duration > 0.0f ? duration : 0.0f;
    // Must follow the _fadeUnscaled assignment, because Now picks its clock by that flag.
    _fadeStart = Now();
}

void Graphic::CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale) {
    // The white is ignored, as useRGB is false.
    CrossFadeColor(glm::vec4(1.0f, 1.0f, 1.0f, alpha), duration, ignoreTimeScale, true, false);
}

glm::vec4 Graphic::DrawColor() const {
    glm::vec4 c = color * TintColor();
    c.a *= CanvasGroup::EffectiveAlpha(GetNode());
    return c;
}

bool Graphic::RaycastLocal(glm::vec2 localPoint) const {
    const RectTransform* rt = GetRectTransform();
    return rt && rt->GetRect().Contains(localPoint);
}

} // namespace engine
