#pragma once
// The player's profile: nickname, level and bar, best score, longest survival, kills, total
// play time and number of matches, read afresh at every show.
#include "framework/UIDialog.h"

#include <functional>
#include <string>

namespace engine {
class Image;
class Text;
} // namespace engine

namespace Arvella {

class UIAtlas;

class OwnInfoDlg : public UIDialog {
public:
    // Full width of the level bar (the home screen's bar has the same width).
    static constexpr float BarWidth = 190.0f;

    // What the home screen last showed of the level: its label text and bar width.
    struct HomeLevel {
        std::string text;
        float width = 0.0f;
    };

    UIAtlas* lblSurvival = nullptr;
    UIAtlas* lblKill = nullptr;
    UIAtlas* lblPlayTime = nullptr;
    UIAtlas* lblPlayNum = nullptr;
    engine::Text* lblMaxScore = nullptr;
    engine::Text* lblNick = nullptr;
    engine::Text* lblLvl = nullptr;
    engine::Image* icon = nullptr;
    engine::Image* lvlProgress = nullptr;

    // How the profile reads the home screen's level label and bar; the activity sets it.
    // Without it the level is worked out from the stored experience the way the home screen does.
    static void SetHomeLevelSource(std::function<HomeLevel()> source);
    // The level text and bar width for `exp` by the level table (bar of BarWidth at level 10).
    static HomeLevel LevelFromExp(int exp);

    static OwnInfoDlg* ShowDlg();
    static OwnInfoDlg* Ins();

    void OnShown() override;
    void OnBtnClose() { Dismiss(); }
};

} // namespace Arvella
