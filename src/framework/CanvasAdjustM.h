#pragma once
// Makes the canvas scaler on its node fit the width on screens taller than its reference
// and the height otherwise. Runs once, at start.
#include "engine/core/Component.h"

namespace AppBase::UI {

class CanvasAdjustM : public engine::Component {
public:
    void Start() override;
};

} // namespace AppBase::UI
