/*
 * Forwards text to the label, doing nothing without one.
 */
#include "framework/UIAtlas.h"

namespace Arvella {

void UIAtlas::SetText(const std::string& text) {
    if (engine::Text* t = label.Get()) t->SetText(text);
}

} // namespace Arvella
