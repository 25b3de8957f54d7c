#pragma once
// Easing curves: the standard published formulas (Penner's equations as usually written).

namespace engine {

enum class Ease {
    Linear,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InQuart, OutQuart, InOutQuart,
    InQuint, OutQuint, InOutQuint,
    InSine, OutSine, InOutSine,
    InExpo, OutExpo, InOutExpo,
    InCirc, OutCirc, InOutCirc,
    InBack, OutBack, InOutBack,
    InElastic, OutElastic, InOutElastic,
    InBounce, OutBounce, InOutBounce,
};

// Eased progress for t in [0, 1] (t is clamped). Every curve maps 0 to 0 and 1 to 1;
// Back and Elastic overshoot in between.
float EaseValue(Ease ease, float t);

} // namespace engine
