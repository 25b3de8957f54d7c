#pragma once
// One toast on screen (on the root of the toast template): its text and group alpha, and
// the fade sequence that shows it and then removes it.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/tween/Sequence.h"

#include <glm/glm.hpp>

#include <string>

namespace engine {
class Text;
class CanvasGroup;
} // namespace engine

namespace Arvella {

class UIToast : public engine::Component {
public:
    static constexpr float FadeIn = 0.3f;
    static constexpr float Stay = 1.5f;
    static constexpr float FadeOut = 0.3f;

    engine::Handle<engine::Text> label;
    engine::Handle<engine::CanvasGroup> canvas;
    engine::Sequence tween; // the running fade sequence (stale before the start and after the end)

    // Template settings for sizing the toast to its text (no sizing while maxWidth is 0):
    // the toast grows with the text up to maxWidth, then wraps onto more lines.
    float maxWidth = 0.0f;
    float minWidth = 0.0f;
    glm::vec2 padding{0.0f}; // space around the text, both sides together

    // Sets the text and, with a maxWidth, sizes the toast to it.
    void SetLabel(const std::string& text);
    std::string Label() const;
    // Destroys the toast's node, then stops its fade sequence without completing it.
    void Destroy();

    void Start() override;
};

} // namespace Arvella
