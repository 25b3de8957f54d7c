#pragma once
// A label with a background and an icon.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#include <string>

namespace Arvella {

class UIAtlas : public engine::Component {
public:
    engine::Handle<engine::Image> bg;
    engine::Handle<engine::Text> label;
    engine::Handle<engine::Image> icon;

    // Sets the label's text when there is a label.
    void SetText(const std::string& text);
};

} // namespace Arvella
