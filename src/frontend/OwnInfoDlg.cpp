/*
 * Shows the stored profile in one reusable dialog and lets the player rename or watch a best
 * replay. ShowDlg finds or creates the dialog, and OnShown then refills the labels from storage,
 * the level source and the replay library. Renaming passes from the button to the text entry,
 * whose submit callback comes back through SubmitNick to storage and the nick sink. The two hooks
 * are static, so they can be set before a dialog exists and outlast it.
 */
#include "frontend/OwnInfoDlg.h"

#include "frontend/ReplayLibrary.h"
#include <fmt/format.h>

#include "arena/SnakeConfig.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/CommUtil.h"
#include "framework/ExtendNode.h"
#include "framework/StorageSnake.h"
#include "framework/TextEntry.h"
#include "framework/ToastUtil.h"
#include "framework/UIAtlas.h"
#include "framework/UIButton.h"
#include "frontend/InstantiateDialog.h"
#include "frontend/ResSnake.h"

namespace Arvella {

namespace {

// ShowDlg creates a dialog only when this handle yields none; otherwise the existing one is shown
// again.
engine::Handle<OwnInfoDlg> instance;

// Returns a reference so that the setter can assign through it. The local static is built on first
// use, which makes it independent of the initialization order of other statics.
std::function<OwnInfoDlg::HomeLevel()>& HomeLevelSource() {
    static std::function<OwnInfoDlg::HomeLevel()> source;
    return source;
}

void SetAtlas(UIAtlas* atlas, const std::string& text) {
    if (atlas) atlas->SetText(text);
}

void SetLabel(engine::Text* label, const std::string& text) {
    if (label) label->SetText(text);
}

} // namespace

void OwnInfoDlg::SetHomeLevelSource(std::function<HomeLevel()> source) { HomeLevelSource() = std::move(source); }

// Level i covers table[i] up to, but not including, table[i + 1]. An exp that fits no such range,
// such as one at or past the last entry, keeps the last index and a full bar.
OwnInfoDlg::HomeLevel OwnInfoDlg::LevelFromExp(int exp) {
    const auto& table = SnakeConfig::LvlExp;
    const int last = static_cast<int>(table.size()) - 1;
    int lvl = last;
    for (int i = 0; i + 1 < static_cast<int>(table.size()); ++i) {
        if (table[static_cast<size_t>(i)] <= exp && exp < table[static_cast<size_t>(i + 1)]) {
            lvl = i;
            break;
        }
    }
    // The fraction is the total exp over the next threshold, not the part gained since this level
    // began. If the next entry were 400, an exp of 200 would give 0.5 and a bar 95 wide.
    const float progress =
        lvl < last ? static_cast<float>(exp) / static_cast<float>(table[static_cast<size_t>(lvl + 1)]) : 1.0f;
    return {std::to_string(lvl), progress * BarWidth};
}

OwnInfoDlg* OwnInfoDlg::Ins() { return instance.Get(); }

OwnInfoDlg* OwnInfoDlg::ShowDlg() {
    OwnInfoDlg* dlg = instance.Get();
    if (!dlg) {
        dlg = InstantiateDialog<OwnInfoDlg>(ResSnake::Ins ? ResSnake::Ins->layOwnInfo : "", "OwnInfoDlg.ShowDlg");
        if (!dlg) return nullptr;
        instance = dlg;
    }
    dlg->Show();
    return dlg;
}

namespace {
std::function<void(const std::string&)>& NickSink() {
    static std::function<void(const std::string&)> sink;
    return sink;
}
} // namespace

void OwnInfoDlg::SetNickSink(std::function<void(const std::string&)> sink) { NickSink() = std::move(sink); }

// One button serves both steps: the first press opens the entry, and a press while editing submits
// it. The limit and both callbacks are set before Begin, so the edit starts with them in place.
void OwnInfoDlg::OnBtnRename() {
    if (!nickEntry) return;
    if (nickEntry->Editing()) {
        nickEntry->Submit();
        return;
    }
    nickEntry->maxChars = MaxNickChars;
    nickEntry->onSubmit = [this](const std::string& typed) { return SubmitNick(typed); };
    // The label is read back from storage, so after an edit it shows the name that was kept,
    // whatever was typed.
    nickEntry->onEnd = [this] {
        SetLabel(lblNick, StorageSnake::GetNick());
        if (engine::Text* t = btnRename ? btnRename->label.Get() : nullptr) t->SetText("Rename");
    };
    nickEntry->Begin(StorageSnake::GetNick());
    if (engine::Text* t = btnRename ? btnRename->label.Get() : nullptr) t->SetText("Save");
}

// The length is checked after trimming and in characters as TextEntry counts them, not in bytes:
// 16 pass, 17 are refused. The sink runs after the store, so a listener that reads storage finds
// the new name.
bool OwnInfoDlg::SubmitNick(const std::string& typed) {
    const std::string nick = TextEntry::Trim(typed);
    const size_t chars = TextEntry::CountChars(nick);
    if (chars == 0 || chars > MaxNickChars) {
        engine::Log().info("OwnInfoDlg: name refused ({} characters after trimming)", chars);
        ToastUtil::Show(RefusedNick);
        return false;
    }
    StorageSnake::SetNick(nick);
    if (NickSink()) NickSink()(nick);
    return true;
}

void OwnInfoDlg::OnShown() {
    UIDialog::OnShown();
    SetLabel(lblMaxScore, std::to_string(StorageSnake::GetMaxScore(0)));
    SetLabel(lblNick, StorageSnake::GetNick());
    // The home screen's own values come first, so both screens agree on the level; the table is
    // used only when no source is set.
    const HomeLevel level = HomeLevelSource() ? HomeLevelSource()() : LevelFromExp(StorageSnake::GetGameExp(0));
    SetLabel(lblLvl, level.text);
    if (lvlProgress) ExtendNode::SetWidth(lvlProgress, level.width);
    SetAtlas(lblSurvival, CommUtil::TimerToMMSS(StorageSnake::GetMaxSurvival(0), true));
    SetAtlas(lblKill, std::to_string(StorageSnake::GetKillers(0)));
    SetAtlas(lblPlayTime, CommUtil::TimerToMMSS(StorageSnake::GetPlayTime(0), true));
    SetAtlas(lblPlayNum, std::to_string(StorageSnake::GetPlayNum(0)));
    // Without a library the list is empty, and both buttons then read "No replay" and cannot be
    // pressed.
    const std::vector<ReplayEntry> best = ReplayLibrary::Current() ? ReplayLibrary::Current()->Store().Best()
                                                                   : std::vector<ReplayEntry>{};
    for (int m = 0; m < 2; ++m) {
        if (!btnBestReplay[m]) continue;
        std::optional<int> score;
        for (const ReplayEntry& e : best)
            if (static_cast<int>(e.mode) == m) score = e.result.score;
        btnBestReplay[m]->SetText(BestReplayCaption(score));
        btnBestReplay[m]->SetInteractable(score.has_value()); // greyed, and skipped by the pad's ring, without one
    }
}

std::string OwnInfoDlg::BestReplayCaption(std::optional<int> score) {
    return score ? fmt::format("Best {}", *score) : std::string("No replay");
}

// The list is searched again at the press instead of keeping a file from OnShown, so the choice
// follows what the store holds now.
void OwnInfoDlg::OnBtnBestReplay(int mode) {
    const ReplayLibrary* lib = ReplayLibrary::Current();
    if (lib)
        for (const ReplayEntry& e : lib->Store().Best())
            if (static_cast<int>(e.mode) == mode) {
                // The dialog closes before the file is tried, so a replay that cannot be played
                // leaves just the toast.
                Dismiss();
                ReplayLibrary::WatchOrSay(e.file);
                return;
            }
    ToastUtil::Show("No replay of this mode yet");
}

} // namespace Arvella
