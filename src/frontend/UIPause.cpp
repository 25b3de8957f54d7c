/*
 * Freezes a match by setting the time scale to 0 and later restores the scale saved on pausing.
 * The key, the controller button, focus loss and minimising lead to Pause or Resume, and both test
 * _paused first, so a repeated call changes nothing. Update watches for a match that is no longer
 * in play and lifts the pause. The device and back-key listeners are kept as ids, which are needed
 * to remove them again.
 */
#include "frontend/UIPause.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/ui/EventSystem.h"
#include "framework/SoundMgr.h"
#include "frontend/GameOverDlg.h"
#include "frontend/GameReviveDlg.h"
#include "match/SnakeGame.h"

namespace Arvella {

void UIPause::OnEnable() {
    engine::EventSystem* es = engine::EventSystem::Current();
    if (!es) return;
    // The listener holds a handle rather than this, so an event that comes after the component is
    // gone finds null and is declined.
    engine::Handle<UIPause> self(this);
    _listener = es->Devices().AddListener([self](const engine::DeviceEvent& e) {
        UIPause* p = self.Get();
        if (!p || !e.down) return false;
        const bool key = e.kind == engine::DeviceEvent::Kind::Key && e.key == engine::Key::P;
        const bool start = e.kind == engine::DeviceEvent::Kind::PadButton && e.button == engine::PadButton::Start;
        if (!key && !start) return false;
        // Unpaused, the press is taken only with a match in play; once paused it is taken
        // regardless, so that it can resume.
        if (!p->_paused && !(p->game && p->game->IsPlaying())) return false;
        p->Toggle();
        return true;
    });
}

void UIPause::OnDisable() {
    engine::EventSystem* es = engine::EventSystem::Current();
    if (!es) return;
    es->Devices().RemoveListener(_listener);
    if (_back) es->RemoveBackKeyListener(_back);
    // With _back at 0 a later Resume does not try to remove the same listener again.
    _listener = _back = 0;
}

void UIPause::OnApplicationFocus(bool focus) {
    if (!focus) Pause();
}

void UIPause::OnApplicationPause(bool pause) {
    if (pause) Pause();
}

void UIPause::Update() {
    if (_paused && !(game && game->IsPlaying())) Resume();
}

void UIPause::Toggle() {
    if (_paused) Resume();
    else Pause();
}

bool UIPause::Pause() {
    if (_paused || !game || !game->IsPlaying()) return false;
    _paused = true;
    // Saved before it is overwritten. The _paused test above matters here: a second Pause would
    // save 0, and Resume would then leave the game frozen.
    _timeScale = engine::Time::TimeScale();
    engine::Time::SetTimeScale(0.0f);
    _pausedAt = engine::Clock::Current().NowMillis();
    if (overlay) overlay->SetActive(true);
    // With a music volume of 0.5 the paused music plays at 0.5 * 0.3 = 0.15.
    if (SoundMgr::sMusic2D) SoundMgr::sMusic2D->SetVolume(SoundMgr::MusicVol() * MusicFactor);
    if (engine::EventSystem* es = engine::EventSystem::Current()) {
        engine::Handle<UIPause> self(this);
        // The back key continues the match (it is registered last, so it is asked first).
        _back = es->AddBackKeyListener([self] {
            UIPause* p = self.Get();
            if (!p || !p->_paused) return false;
            p->Resume();
            return true;
        });
    }
    engine::Log().info("UIPause: the match is paused");
    return true;
}

void UIPause::Resume() {
    if (!_paused) return;
    _paused = false;
    engine::Time::SetTimeScale(_timeScale);
    // No match time passed: the match clock moves with the fixed steps, which stood still.
    const int64_t paused = engine::Clock::Current().NowMillis() - _pausedAt;
    if (overlay) overlay->SetActive(false);
    if (SoundMgr::sMusic2D) SoundMgr::sMusic2D->SetVolume(SoundMgr::MusicVol());
    if (engine::EventSystem* es = engine::EventSystem::Current(); es && _back) es->RemoveBackKeyListener(_back);
    _back = 0;
    engine::Log().info("UIPause: the match goes on after {} ms", paused);
}

void UIPause::OnBtnHome() {
    // Resuming first puts the time scale back before any of the ways out below runs; when nothing
    // is paused it has no effect.
    Resume();
    // Behind the result, Home is the result's own way home (its rewards are credited already).
    if (GameOverDlg* result = GameOverDlg::Ins(); result && result->Showing()) {
        result->OnBtnClose();
        return;
    }
    // The revive offer goes with the match, unanswered, as when the match is left.
    if (GameReviveDlg* revive = GameReviveDlg::Ins(); revive && revive->Showing()) revive->Withdraw();
    if (leave) leave();
}

} // namespace Arvella
