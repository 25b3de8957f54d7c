#pragma once
// The player's profile: nickname, level and bar, best score, longest survival, kills, total
// play time and number of matches, read afresh at every show. Rename edits the nickname in
// place, starting with the whole name selected (1 to 16 characters of any script; empty or white-space names are refused with a
// toast) and stores it under the nickname key.
#include "framework/UIDialog.h"

#include <functional>
#include <optional>
#include <string>

namespace engine {
class Image;
class Text;
} // namespace engine

namespace Arvella {

class TextEntry;
class UIAtlas;
class UIButton;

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
    TextEntry* nickEntry = nullptr; // on lblNick
    UIButton* btnRename = nullptr;
    UIButton* btnBestReplay[2] = {nullptr, nullptr}; // the best Endless and Timing matches kept

    static constexpr size_t MaxNickChars = 16;
    static constexpr const char* RefusedNick = "Please enter a name";

    // How the profile reads the home screen's level label and bar; the activity sets it.
    // Without it the level is worked out from the stored experience the way the home screen does.
    static void SetHomeLevelSource(std::function<HomeLevel()> source);
    // The level text and bar width for `exp` by the level table (bar of BarWidth at level 10).
    static HomeLevel LevelFromExp(int exp);

    static OwnInfoDlg* ShowDlg();
    static OwnInfoDlg* Ins();

    // Where a new nickname is shown besides the profile (the home screen); the activity sets it.
    static void SetNickSink(std::function<void(const std::string&)> sink);

    void OnShown() override;
    void OnBtnClose() { Dismiss(); }
    // Watches the best kept match of the mode (0 Endless, 1 Timing), if there is one.
    void OnBtnBestReplay(int mode);
    // The caption of a mode's best-replay button: the best kept score, or that there is none
    // (the button's icon names the mode).
    static std::string BestReplayCaption(std::optional<int> score);
    // Starts renaming, or saves the name being typed.
    void OnBtnRename();
    // Stores a typed name; false (with the toast) when it is refused.
    bool SubmitNick(const std::string& typed);
};

} // namespace Arvella
