#pragma once
// UI text helper.
#include "engine/ui/Text.h"

#include <string>

namespace Arvella {

class ExtendUI {
public:
    // Sets the text of a label; a missing label is logged and left alone.
    static void SetText(engine::Text* text, const std::string& value);
};

} // namespace Arvella
