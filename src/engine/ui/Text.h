#pragma once
// A text label. The platform renderer lays it out and draws it (fonts that lack a glyph,
// such as CJK, fall back at render time); headless code only keeps the settings.
#include "engine/ui/Graphic.h"

#include <glm/glm.hpp>

#include <optional>
#include <string>

namespace engine {

enum class TextAnchor {
    UpperLeft, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight,
};

class Text : public Graphic {
public:
    static constexpr const char* DefaultFont = "DejaVu Sans";

    std::string text;
    std::string font = DefaultFont;
    float fontSize = 28.0f; // canvas units
    TextAnchor alignment = TextAnchor::MiddleCenter;
    bool bold = false;
    bool wrap = true; // wrap lines at the rectangle's width
    // For one-line labels (wrap off): a text wider than the rectangle is drawn at the largest
    // size up to fontSize that fits its width.
    bool shrinkToFit = false;
    float lineSpacing = 1.0f;
    std::optional<glm::vec4> outlineColor; // drawn around the glyphs for readability
    float outlineWidth = 2.0f;             // canvas units
    std::optional<glm::vec4> shadowColor;
    glm::vec2 shadowOffset{2.0f, -2.0f}; // canvas units, y up

    void SetText(const std::string& value) { text = value; }

    // Horizontal (0 left, 0.5 centre, 1 right) and vertical (0 bottom .. 1 top) placement.
    static glm::vec2 AlignmentPivot(TextAnchor anchor);
};

} // namespace engine
