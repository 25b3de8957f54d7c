#pragma once
// The two audio volumes. A volume below MuteBelow counts as muted.
#include "framework/PreferenceBase.h"

namespace Arvella {

class PreferenceUtil : public PreferenceBase {
public:
    static constexpr float MusicOn = 0.3f;
    static constexpr float SoundOn = 1.0f;
    static constexpr float MuteBelow = 0.01f;

    static void SetMusicVol(float value);
    static float GetMusicVol(float def);
    // Muting writes volume 0; unmuting writes MusicOn.
    static void SetMusicMute(bool value);
    static bool GetMusicMute();

    static void SetSoundVol(float value);
    static float GetSoundVol(float def);
    // Muting writes volume 0; unmuting writes SoundOn.
    static void SetSoundMute(bool value);
    static bool GetSoundMute();
};

} // namespace Arvella
