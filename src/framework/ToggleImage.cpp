/*
 * Swaps an image's sprite between two states.
 */
#include "framework/ToggleImage.h"

#include "engine/core/Log.h"
#include "engine/core/Node.h"

namespace Arvella {

void ToggleImage::SetOpen(bool isOpen) {
    // A failed lookup is not remembered, so the next call searches again.
    if (!img) img = GetComponent<engine::Image>();
    engine::Image* image = img.Get();
    if (!image) {
        engine::Log().warn("ToggleImage '{}': no image to show", GetNode().Name());
        return;
    }
    image->sprite = isOpen ? open : close;
}

} // namespace Arvella
