#pragma once
// The result of a match: the player's rank and score. Showing it credits score / 500
// experience and, from 5000 points, score / 5000 coins, and tells the player what that
// means: "New best!" when the score beats the best stored before the match, the coins and
// experience earned, and the level bar filling toward the next level. Both buttons go home.
#include "engine/core/Handle.h"
#include "framework/UIDialog.h"

#include <string>

namespace engine {
class Node;
class RectTransform;
class Text;
} // namespace engine

namespace Arvella {

class GameOverDlg : public UIDialog {
public:
    engine::Text* lblRank = nullptr;
    engine::Text* lblWeight = nullptr;
    // The additions (each optional): the "New best!" tag, the earned coins and experience,
    // the level shown and the bar's fill, whose full width is lvlBarWidth.
    engine::Node* newBest = nullptr;
    engine::Text* lblEarnCoin = nullptr;
    engine::Text* lblEarnExp = nullptr;
    engine::Text* lblLvl = nullptr;
    engine::Text* lblNext = nullptr; // how far the next level is
    engine::RectTransform* lvlFill = nullptr;
    float lvlBarWidth = 0.0f;

    static constexpr float LvlFillSeconds = 0.8f;

    static void ShowDlg();
    // What the ended match earns: experience and coins from its score. Credited once, by
    // the result as it shows, or by itself when the player left before the result showed.
    struct Rewards {
        int exp = 0;
        int coins = 0;
    };
    static Rewards CreditRewards();
    static GameOverDlg* Ins() { return _ins.Get(); }

    // "{0:#,###}": thousands separated by commas; 0 gives the empty text.
    static std::string FormatScore(int score);
    // "{0} exp to level {1}" with the experience still missing, or "Top level".
    static std::string NextLevelText(int exp);

    void OnShown() override;
    void OnBtnShare();
    void OnBtnClose();
    void OnBtnRePlay() { OnBtnClose(); }
    // Watches the match just ended (its replay was saved as the game ended).
    void OnBtnWatchReplay();
    // Shares the match through the host (the desktop host saves its last seconds as a clip).
    void OnBtnShareClip();
    bool OnBackPressed() override;

private:
    // The bar fills from the experience before the match to the experience after it; over a
    // level rise it fills up, shows the new level and fills again from empty.
    void FillLvlBar(int expBefore, int expAfter);
    void SetLvlFill(float progress);

    static inline engine::Handle<GameOverDlg> _ins;
};

} // namespace Arvella
