#pragma once
// The game's button: a click sound on pointer down and tinting of its child graphics with
// the state colour.
#include "engine/core/Handle.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"

#include <functional>
#include <string>
#include <vector>

namespace engine {
class AudioClip;
}

namespace Arvella {

class UIButton : public engine::Button {
public:
    using SoundPlayer = std::function<void(const engine::AudioClip& clip)>;

    bool isSound = true;
    bool colorChild = true;
    // The main button of its screen or dialog: a game controller's first press, with nothing
    // focused, focuses it (PadNavigator) rather than the button in the top corner.
    bool padDefault = false;
    // The graphics to tint; when empty, every active graphic on the button's node and below.
    std::vector<engine::Handle<engine::Graphic>> items;
    engine::Handle<engine::Node> icon;
    engine::Handle<engine::Text> label;
    const engine::AudioClip* clip = nullptr;

    // How clicks are played (the sound manager at pitch 1, volume factor 1). Set once at
    // start-up. A button without a clip of its own plays the shell's click
    // (GameAppBase::Assets).
    static void SetClickSoundPlayer(SoundPlayer player);

    void SetText(const std::string& text);
    // Plays `clip`, or the menu click without one, unless isSound is off.
    void SoundPlay();

    void OnPointerDown(engine::PointerEventData& data) override;

protected:
    void DoStateTransition(engine::SelectionState state, bool instant) override;
};

} // namespace Arvella
