/*
 * Keeps the head's heading in a field beside its node's rotation, so steering reads back exactly
 * the degrees it set, and sorts the face one step above the head.
 */
#include "match/SnakeHead.h"

#include "engine/core/Node.h"
#include "engine/render/SpriteRenderer.h"

namespace Arvella {

void SnakeHead::OnBuild(int index) {
    SnakeNode::OnBuild(index);
    if (objEye) objEye->sortingOrder = HeadSort + 1;
    if (objMouth) objMouth->sortingOrder = HeadSort + 1;
}

void SnakeHead::SetHeading(float degrees) {
    _heading = degrees;
    GetNode().SetLocalEulerAngles({0.0f, 0.0f, degrees});
}

void SnakeHead::DeSpawn() {
    _heading = 0.0f;
    SnakeNode::DeSpawn();
}

} // namespace Arvella
