#pragma once
// The game's music and sound effects, composed here as note data and synthesised at
// start-up (the game ships no audio files). Every clip is 44.1 kHz stereo 16-bit.
//
//   MusicHall   home and theme screens: relaxed and friendly, loops seamlessly
//   MusicRoom   a match: driving arcade tune, loops seamlessly
//   FoodCandy   eating food (very short, soft; it repeats fast)
//   FoodBottle  eating a power-up bottle (bright rising chime)
//   MenuClick   buttons and the back key
//   Transition  a soft whoosh for screen changes
#include "engine/audio/AudioClip.h"

#include <memory>
#include <string_view>
#include <vector>

namespace Arvella {

class SoundBank {
public:
    static constexpr std::string_view kMusicHall = "MusicHall";
    static constexpr std::string_view kMusicRoom = "MusicRoom";
    static constexpr std::string_view kFoodCandy = "FoodCandy";
    static constexpr std::string_view kFoodBottle = "FoodBottle";
    static constexpr std::string_view kMenuClick = "MenuClick";
    static constexpr std::string_view kTransition = "Transition";

    // Renders every clip (a fraction of a second in an optimised build).
    SoundBank();

    // The clip of that name, or null (with a log line) when there is none.
    std::shared_ptr<const engine::AudioClip> Get(std::string_view name) const;
    const std::vector<std::shared_ptr<const engine::AudioClip>>& Clips() const { return _clips; }

    // Every clip name, in a fixed order.
    static const std::vector<std::string_view>& Names();
    // Renders one clip; an unknown name is logged and gives an empty clip.
    static engine::AudioClip Build(std::string_view name);

private:
    std::vector<std::shared_ptr<const engine::AudioClip>> _clips;
};

} // namespace Arvella
