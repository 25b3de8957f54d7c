#pragma once
// Watching a replay in the match scene: the recorded match plays with the match's own HUD and
// camera, and a bar of controls over it: pause, 1x / 2x / 4x, restart and leave (the HUD's
// back button and the back key leave too). Watching touches neither the economy nor the
// records (ReplayPlayer). Screens change through the usual fade.
#include "engine/core/Component.h"
#include "match/Replay.h"

#include <memory>
#include <string>

namespace engine {
class Text;
}

namespace Arvella {

class ReplayPlayer;
class SnakeGame;
class UIButton;

class ReplayControls : public engine::Component {
public:
    engine::Text* status = nullptr;
    UIButton* btnPause = nullptr;
    UIButton* btnSpeed[3] = {nullptr, nullptr, nullptr}; // 1x, 2x, 4x

    static ReplayControls* Ins() { return _ins; }
    static constexpr int Speeds[3] = {1, 2, 4};

    // Leaves whatever is on (a match, the home screen, the result dialog) and plays `replay`.
    // False, with the reason, for a replay this build cannot play.
    bool Watch(Replay replay, std::string& error);
    bool Watching() const;
    ReplayPlayer* Player() const { return _player.get(); }

    void OnBtnPause();
    void OnBtnSpeed(int speed);
    void OnBtnRestart();
    void OnBtnLeave();

    ReplayControls();
    ~ReplayControls() override;
    void Awake() override;
    void OnDestroy() override;
    void Update() override;

private:
    void ApplySpeed();
    void Refresh();

    static inline ReplayControls* _ins = nullptr;
    std::unique_ptr<ReplayPlayer> _player;
    int _speed = 1;
    bool _paused = false;
    bool _ended = false;
    bool _leaving = false;
};

} // namespace Arvella
