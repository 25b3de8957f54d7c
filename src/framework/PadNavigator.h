#pragma once
// Menus and dialogs with a game controller: the D-pad (or a flick of the left stick) moves
// the focus to the nearest button in that direction among those that can be tapped now (shown,
// interactable and not covered; the first press, with nothing focused, picks the main button
// of what is on top: a UIButton marked `padDefault`), a ring marks the focused one, and A taps it (pressed while
// A is held, released with it, as a finger would). B is the back key (the platform sends it).
// The keyboard does the same: the arrow keys move the focus, Return or Space taps.
// While `suspended` says so (a match being steered) the pad is left to the match.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/ui/InputDevices.h"

#include <glm/glm.hpp>

#include <functional>
#include <vector>

namespace engine {
class Node;
}

namespace Arvella {

class PadNavigator : public engine::Component {
public:
    static constexpr int PadPointer = 9;     // the pointer id of A's taps
    static constexpr float StickFlick = 0.6f; // stick length that counts as a direction
    static constexpr const char* RingSprite = "ui/focus_ring";

    std::function<bool()> suspended;

    engine::Node* Focused() const { return _focused.Get(); }
    // Moves the focus one step toward `dir` (screen pixels, y down); false when nothing is there.
    bool Navigate(glm::vec2 dir);
    // What can take the focus now, with the screen centres.
    struct Candidate {
        engine::Node* node;
        glm::vec2 centre;
    };
    std::vector<Candidate> Candidates() const;

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    // Where the focus goes when nothing has it; `all` is not empty.
    static const Candidate* First(const std::vector<Candidate>& all);
    bool OnPad(const engine::DeviceEvent& e);
    void Focus(engine::Node* node);
    void Clear();
    bool Suspended() const { return suspended && suspended(); }

    engine::Handle<engine::Node> _focused;
    engine::Handle<engine::Node> _ring;
    engine::Handle<engine::Node> _pressed;
    int _listener = 0;
    glm::vec2 _stickDir{0.0f};
    uint64_t _cursorMoves = 0;
};

} // namespace Arvella
