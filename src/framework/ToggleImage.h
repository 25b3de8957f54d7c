#pragma once
// An image that switches between an "open" and a "close" sprite.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"

namespace Arvella {

class ToggleImage : public engine::Component {
public:
    const engine::Sprite* open = nullptr;
    const engine::Sprite* close = nullptr;
    // When unset, the image on the same node, found on first use and then kept.
    engine::Handle<engine::Image> img;

    void SetOpen(bool isOpen);
};

} // namespace Arvella
