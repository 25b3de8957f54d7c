#pragma once
// The result of a match: the player's rank and score. Showing it credits score / 500
// experience and, from 5000 points, score / 5000 coins. Both buttons go home.
#include "engine/core/Handle.h"
#include "framework/UIDialog.h"

#include <string>

namespace engine {
class Text;
}

namespace Arvella {

class GameOverDlg : public UIDialog {
public:
    engine::Text* lblRank = nullptr;
    engine::Text* lblWeight = nullptr;

    static void ShowDlg();
    static GameOverDlg* Ins() { return _ins.Get(); }

    // "{0:#,###}": thousands separated by commas; 0 gives the empty text.
    static std::string FormatScore(int score);

    void OnShown() override;
    void OnBtnShare();
    void OnBtnClose();
    void OnBtnRePlay() { OnBtnClose(); }
    // Watches the match just ended (its replay was saved as the game ended).
    void OnBtnWatchReplay();
    bool OnBackPressed() override;

private:
    static inline engine::Handle<GameOverDlg> _ins;
};

} // namespace Arvella
