#pragma once
// The revive offer after the player's first defeat in a match: 100 coins or a rewarded
// video bring the snake back; a 6-second countdown, the close button or the back key end
// the match. The Timing clock is held while the offer shows.
#include "engine/core/Handle.h"
#include "framework/UIDialog.h"

namespace engine {
class Image;
class Text;
} // namespace engine

namespace Arvella {

class GameReviveDlg : public UIDialog {
public:
    static constexpr int ReviveCost = 100;
    static constexpr int Seconds = 6;

    engine::Text* lblTimer = nullptr;
    engine::Image* imgTimer = nullptr;

    static void ShowDlg();
    static GameReviveDlg* Ins() { return _ins.Get(); }

    void OnShown() override;
    void OnBtnCoin();
    void OnBtnFree();
    void OnBtnClose() { OnReviveSkip(); }
    void OnReviveOk();
    // Ends the match (once per offer).
    void OnReviveSkip();
    void Dismiss() override;
    bool OnBackPressed() override;
    // The match is left while the offer shows: it goes away unanswered, the match not ended.
    void Withdraw();

    bool AutoHide() const { return _autoHide; }
    int Timer() const { return timer; }

private:
    void StopCountdown();

    static inline engine::Handle<GameReviveDlg> _ins;
    bool _autoHide = true;
    int timer = Seconds;
    bool _stopping = false;
    // Set once the offer was answered, so a late host answer cannot end or revive twice.
    bool _answered = false;
};

} // namespace Arvella
