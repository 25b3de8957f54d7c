/*
 * Keeps the music and sound volumes as float preferences, with muting expressed by the volume
 * itself instead of a separate flag.
 */
#include "framework/PreferenceUtil.h"

namespace Arvella {

namespace {
constexpr const char* MusicVolKey = "MusicVol";
constexpr const char* SoundVolKey = "SoundVol";
} // namespace

void PreferenceUtil::SetMusicVol(float value) { PutFloat(MusicVolKey, value); }
float PreferenceUtil::GetMusicVol(float def) { return GetFloat(MusicVolKey, def); }
// Muting overwrites the stored volume, so a level of 0.7 comes back as MusicOn, 0.3, after
// unmuting.
void PreferenceUtil::SetMusicMute(bool value) { SetMusicVol(value ? 0.0f : MusicOn); }
bool PreferenceUtil::GetMusicMute() { return GetMusicVol(MusicOn) < MuteBelow; }

void PreferenceUtil::SetSoundVol(float value) { PutFloat(SoundVolKey, value); }
float PreferenceUtil::GetSoundVol(float def) { return GetFloat(SoundVolKey, def); }
void PreferenceUtil::SetSoundMute(bool value) { SetSoundVol(value ? 0.0f : SoundOn); }
bool PreferenceUtil::GetSoundMute() { return GetSoundVol(SoundOn) < MuteBelow; }

} // namespace Arvella
