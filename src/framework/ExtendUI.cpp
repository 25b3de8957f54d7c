/*
 * Sets a label's text; when the label is missing, the warning carries the text.
 */
#include "framework/ExtendUI.h"

#include "engine/core/Log.h"

namespace Arvella {

void ExtendUI::SetText(engine::Text* text, const std::string& value) {
    if (!text) {
        engine::Log().warn("ExtendUI.SetText: no text for \"{}\"", value);
        return;
    }
    text->SetText(value);
}

} // namespace Arvella
