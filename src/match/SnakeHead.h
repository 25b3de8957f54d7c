#pragma once
// The head segment: also carries the eye and mouth pictures.
#include "match/SnakeNode.h"

namespace Arvella {

class SnakeHead : public SnakeNode {
public:
    engine::SpriteRenderer* objEye = nullptr;
    engine::SpriteRenderer* objMouth = nullptr;

    SnakeHead() { SetSteered(); }

    // Binds the chain, then draws the face above the head.
    void OnBuild(int index) override;
};

} // namespace Arvella
