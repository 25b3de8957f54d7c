#pragma once
// Base of everything drawn on a canvas. The drawn colour is
//   color x tint x (alpha of the canvas groups above),
// where the tint is the cross-fadable colour that state transitions (button tints, toggle
// marks) animate, separate from the colour the game sets.
#include "engine/core/Component.h"

#include <glm/glm.hpp>

namespace engine {

class RectTransform;

class Graphic : public Component {
public:
    glm::vec4 color{1.0f};
    // Whether pointer hit tests may land on this graphic (even when fully transparent).
    bool raycastTarget = true;

    RectTransform* GetRectTransform() const;

    // Fades the tint to `target` over `duration` seconds (instant when <= 0), on unscaled
    // time when ignoreTimeScale. useAlpha / useRGB pick which channels change.
    void CrossFadeColor(glm::vec4 target, float duration, bool ignoreTimeScale, bool useAlpha, bool useRGB = true);
    void CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale);
    // The tint now (evaluated from the running fade, so no per-frame update is needed).
    glm::vec4 TintColor() const;
    // The fade's end value.
    glm::vec4 TargetTintColor() const { return _tintTo; }
    // color x tint x group alpha: what the renderer draws.
    glm::vec4 DrawColor() const;

    // Hit test in the node's local space; the default is the rectangle.
    virtual bool RaycastLocal(glm::vec2 localPoint) const;

private:
    double Now() const;

    glm::vec4 _tintFrom{1.0f};
    glm::vec4 _tintTo{1.0f};
    double _fadeStart = 0.0;
    float _fadeDuration = 0.0f;
    bool _fadeUnscaled = true;
};

} // namespace engine
