#pragma once
// Removes its own node `time` seconds after it starts (game time): the node is switched
// off and then destroyed.
#include "engine/core/Component.h"

namespace Arvella {

class MonoDestroy : public engine::Component {
public:
    float time = 1.0f;

    void Start() override;
};

} // namespace Arvella
