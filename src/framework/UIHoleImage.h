#pragma once
// Holds the three images of a picture slot (icon, mask, grey cover) for the screens that
// fill it; it has no behaviour of its own.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/ui/Image.h"

namespace Arvella {

class UIHoleImage : public engine::Component {
public:
    engine::Handle<engine::Image> ico;
    engine::Handle<engine::Image> mask;
    engine::Handle<engine::Image> gray;
};

} // namespace Arvella
