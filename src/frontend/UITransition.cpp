/*
 * Fades an image to black, runs the caller's swap behind it and fades back, as one tween sequence
 * whose handle also tells whether a fade is under way.
 */
#include "frontend/UITransition.h"

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/ui/Image.h"
#include "framework/Actions.h"

namespace Arvella {

void UITransition::Show(Action onHide, Action onShow, Action onOver) {
    if (!image) {
        engine::Log().error("UITransition: no image; swapping at once");
        if (onHide) onHide();
        if (onShow) onShow();
        if (onOver) onOver();
        return;
    }
    // None of the refused call's callbacks run, not even onOver, so a caller that depends on them
    // has to ask Running() first.
    if (_running.IsActive()) {
        engine::Log().warn("UITransition: a transition is running; the new one is dropped");
        return;
    }
    // The fade starts from clear black, whatever colour the image was left with.
    image->color = {0.0f, 0.0f, 0.0f, 0.0f};
    GetNode().SetActive(true);
    engine::Node* self = &GetNode();
    _running = Actions::sequence(image)
                   .Append(Actions::alpha(image, 1.0f, FadeIn))
                   .AppendInterval(Hold)
                   .AppendCallback([onHide = std::move(onHide), onShow = std::move(onShow)] {
                       if (onHide) onHide();
                       if (onShow) onShow();
                   })
                   .Append(Actions::alpha(image, 0.0f, FadeOut))
                   .OnComplete([self, onOver = std::move(onOver)] {
                       self->SetActive(false);
                       if (onOver) onOver();
                   })
                   .SetUpdate(true);
}

} // namespace Arvella
