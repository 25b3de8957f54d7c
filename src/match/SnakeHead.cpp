#include "match/SnakeHead.h"

#include "engine/render/SpriteRenderer.h"

namespace Arvella {

void SnakeHead::OnBuild(int index) {
    SnakeNode::OnBuild(index);
    if (objEye) objEye->sortingOrder = HeadSort + 1;
    if (objMouth) objMouth->sortingOrder = HeadSort + 1;
}

} // namespace Arvella
