/*
 * Runs the playback of a recorded match and its control bar. Watch checks the replay and hands the
 * screen change to the transition, whose callback clears the current screen and starts a new
 * ReplayPlayer. The buttons only change the speed, pause and end state; ApplySpeed turns that
 * state into the global time scale and Refresh into texts. Update notices the end of the
 * recording. Leaving must put the time scale back to 1, since the whole game shares it.
 */
#include "frontend/ReplayControls.h"

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/ui/Text.h"
#include "framework/CommUtil.h"
#include "framework/UIButton.h"
#include "framework/UIDialog.h"
#include "frontend/SnakeAct.h"
#include "frontend/UIHome.h"
#include "frontend/UITransition.h"
#include "match/ReplayPlayer.h"
#include "match/SnakeGame.h"

#include <fmt/format.h>

namespace Arvella {

namespace {
// Turns simulation steps into whole seconds, dropping the fraction: with a fixed step of 0.02 s,
// 149 steps are 2.98 s and show as 2.
std::string Clock(int64_t steps) {
    const auto seconds = static_cast<int>(static_cast<double>(steps) * engine::Time::FixedDeltaTime());
    return CommUtil::TimerToMMSS(seconds, false);
}
} // namespace

ReplayControls::ReplayControls() = default;
ReplayControls::~ReplayControls() = default;

void ReplayControls::Awake() { _ins = this; }

void ReplayControls::OnDestroy() {
    // A newer bar may have registered itself already, so only the bar's own entry is cleared.
    if (_ins == this) _ins = nullptr;
    if (!_player) return;
    // The time scale is global; without this a paused or 4x replay would leave the next scene
    // frozen or fast.
    engine::Time::SetTimeScale(1.0f);
    // Only the scene's teardown destroys the bar; the match and its snakes go with it.
    _player->Abandon();
}

bool ReplayControls::Watching() const { return _player && _player->Running(); }

// True means that the replay was accepted and the change handed to the transition; the player
// itself is created in the callback. On false nothing on screen has been touched.
bool ReplayControls::Watch(Replay replay, std::string& error) {
    if (replay.simulationVersion != SimulationVersion) {
        error = fmt::format("This replay is from another version of the game (simulation {}, this one {}).",
                            replay.simulationVersion, SimulationVersion);
        return false;
    }
    SnakeAct* act = SnakeAct::Ins();
    if (!act || !act->game || !act->transition) {
        error = "The match screen is not ready.";
        return false;
    }
    // Shared ownership keeps the recording alive until the callback runs and leaves the lambda
    // copyable, which capturing a move-only owner would not.
    auto shared = std::make_shared<Replay>(std::move(replay));
    SnakeGame* game = act->game;
    act->transition->Show(
        [this, act, game, shared] {
            // Whatever was on goes: the dialogs, the home or theme screen, a match in play.
            if (act->DlgMgr)
                for (size_t i = act->DlgMgr->ChildCount(); i-- > 0;)
                    if (auto* dlg = act->DlgMgr->Child(i)->GetComponentInChildren<UIDialog>();
                        dlg && dlg->IsActiveAndEnabled())
                        dlg->Dismiss();
            if (act->home) act->home->GetNode().SetActive(false);
            // An earlier replay is stopped before the check for a match in play, and before its
            // player is replaced below.
            if (_player) _player->Stop();
            if (game->IsPlaying()) game->GameExit();
            _player = std::make_unique<ReplayPlayer>(*game, std::move(*shared));
            // Leaving asked for by the player takes the same path as the bar's button, including
            // the guard against leaving twice.
            _player->onLeave = [this] { OnBtnLeave(); };
            _player->Start();
            _speed = 1;
            _paused = _ended = _leaving = false;
            ApplySpeed();
            GetNode().SetActive(true);
            Refresh();
        },
        [] {});
    return true;
}

void ReplayControls::OnBtnPause() {
    if (!Watching()) return;
    // After the end there is nothing to resume, so the button, then labelled "Again", restarts the
    // replay.
    if (_ended) return OnBtnRestart();
    _paused = !_paused;
    ApplySpeed();
    Refresh();
}

// Choosing a speed also resumes a paused replay. After the end the time scale stays 0, and the new
// speed takes effect on a restart.
void ReplayControls::OnBtnSpeed(int speed) {
    _speed = speed;
    _paused = false;
    ApplySpeed();
    Refresh();
}

// The chosen speed is kept: a replay restarted at 2x plays at 2x again.
void ReplayControls::OnBtnRestart() {
    if (!_player) return;
    _player->Start();
    _paused = _ended = false;
    ApplySpeed();
    Refresh();
}

void ReplayControls::OnBtnLeave() {
    if (!_player || _leaving) return;
    SnakeAct* act = SnakeAct::Ins();
    // Blocks a second leave while the transition is under way; the lambda below clears it once the
    // player is gone.
    _leaving = true;
    // Stops the player before destroying it, then restores normal time. It is shared by the faded
    // path and the direct one used when there is no transition.
    auto leave = [this] {
        if (_player) _player->Stop();
        _player.reset();
        engine::Time::SetTimeScale(1.0f);
        GetNode().SetActive(false);
        _leaving = false;
    };
    if (!act || !act->transition) {
        leave();
        return;
    }
    act->transition->Show(leave, [act] {
        if (act->home) act->home->Show();
    });
}

// Pause and end both win over the speed, giving 0; otherwise the scale is 1, 2 or 4.
void ReplayControls::ApplySpeed() { engine::Time::SetTimeScale(_paused || _ended ? 0.0f : static_cast<float>(_speed)); }

void ReplayControls::Update() {
    if (!Watching()) return;
    // The _ended flag makes this happen once per run of the recording, until a restart clears it.
    if (!_ended && _player->AtEnd()) {
        // The recorded match is over: stop on its last step.
        _ended = true;
        ApplySpeed();
    }
    Refresh();
}

void ReplayControls::Refresh() {
    if (!_player) return;
    const int64_t total = _player->Recording().Steps();
    // Capped so that the elapsed time never shows more than the total.
    const int64_t step = std::min(_player->Step(), total);
    if (status) {
        const ReplayResult& r = _player->Recording().result;
        std::string text = _ended ? fmt::format("Replay over - score {}", r.score)
                                  : fmt::format("Replay {} / {}", Clock(step), Clock(total));
        if (!_ended && _paused) text += "  (paused)";
        status->SetText(text);
    }
    if (btnPause) btnPause->SetText(_ended ? "Again" : _paused ? "Play" : "Pause");
    for (int i = 0; i < 3; ++i)
        if (btnSpeed[i]) btnSpeed[i]->SetText(_speed == Speeds[i] ? fmt::format("[{}x]", Speeds[i]) : fmt::format("{}x", Speeds[i]));
}

} // namespace Arvella
