#pragma once
// The home screen: coin balance, nickname, player level with its progress bar, the two
// mode buttons and the buttons that open the other screens and dialogs. A rise of the
// level between two refreshes opens the level-up dialog half a second later.
#include "engine/core/Component.h"
#include "match/PlayMold.h"

#include <functional>
#include <string>

namespace engine {
class Image;
class Node;
class Text;
} // namespace engine

namespace Arvella {

class SnakeAct;

class UIHome : public engine::Component {
public:
    static constexpr float LvlBarWidth = 190.0f;
    // The leaderboard the best score goes to.
    static const std::string RankKey;

    engine::Text* lblCoin = nullptr;
    engine::Text* lblNick = nullptr;
    engine::Text* lblLvl = nullptr;
    engine::Image* icon = nullptr;
    engine::Image* lvlProgress = nullptr;
    engine::Node* btnNoAd = nullptr;
    engine::Image* tipSignIn = nullptr;

    // The dialogs of the other screens, as the scene provides them; a button whose dialog
    // is not provided is hidden by the layout.
    struct Dialogs {
        std::function<void()> videoCoin, ownInfo, setting, market, signIn, task;
        std::function<bool()> signInCanReward;
    } dialogs;

    void OnCreate(SnakeAct* ctx);
    void Show();
    void InfoUpdate();
    void PlayGame(PlayMold mold);

    static int GetLvl(int exp);
    static float GetLvlProgress(int lvl, int exp);

    void OnBtnEndless() { PlayGame(PlayMold::Endless); }
    void OnBtnTiming() { PlayGame(PlayMold::Timing); }
    void OnBtnTheme();
    void OnBtnCoin();
    void OnBtnRemove();
    void OnBtnInfo();
    void OnBtnSet();
    void OnBtnMarket();
    void OnBtnSignIn();
    void OnBtnTask();
    void OnBtnRank();

    int PreLvl() const { return preLvl; }

private:
    static void Open(const std::function<void()>& dialog, const char* what);

    SnakeAct* ctx = nullptr;
    int preLvl = -1;
};

} // namespace Arvella
