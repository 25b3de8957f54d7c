/*
 * Lets the player change sound, display and control options, the background and the food faces,
 * and applies them at once. OnCreate fills the toggles from storage; afterwards the toggle
 * handlers write the state back and pass it on to SoundMgr, the background sink or ResSnake. The
 * handlers that store toggles do nothing unless the dialog is showing, so filling the toggles
 * beforehand cannot overwrite stored choices.
 */
#include "frontend/SettingDlg.h"
#include "frontend/InstantiateDialog.h"

#include "framework/UIButton.h"
#include "match/ControlScheme.h"

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "framework/PreferenceUtil.h"
#include "framework/SoundMgr.h"
#include "framework/StorageSnake.h"
#include "frontend/ResSnake.h"

namespace Arvella {

namespace {

engine::Handle<SettingDlg> instance;

// Holds the receiver of a newly chosen background. It is static, so it can be set before the
// dialog exists.
std::function<void(const engine::Sprite*)>& BackgroundSink() {
    static std::function<void(const engine::Sprite*)> sink;
    return sink;
}

// Gives the position of the first toggle that is on, or -1 for none. Null entries are skipped but
// still counted, so the position matches the stored index.
int FirstOn(const std::vector<engine::Toggle*>& toggles) {
    for (size_t i = 0; i < toggles.size(); ++i)
        if (toggles[i] && toggles[i]->isOn()) return static_cast<int>(i);
    return -1;
}

bool IsOn(const engine::Toggle* tg) { return tg && tg->isOn(); }

// Switches exactly toggle `index` on; a stored index outside the list leaves them all off.
void Select(const std::vector<engine::Toggle*>& toggles, int index, const char* what) {
    if (index < 0 || index >= static_cast<int>(toggles.size()))
        engine::Log().warn("SettingDlg: stored {} {} has no toggle", what, index);
    for (size_t i = 0; i < toggles.size(); ++i)
        if (toggles[i]) toggles[i]->SetIsOn(static_cast<int>(i) == index);
}

// A tab that is off gets alpha 0 on its image, which hides the picture while the node stays
// active.
void TintTab(engine::Toggle* tab) {
    if (!tab) return;
    if (auto* image = tab->GetComponent<engine::Image>())
        image->color = tab->isOn() ? glm::vec4(1.0f) : glm::vec4(1.0f, 1.0f, 1.0f, 0.0f);
}

} // namespace

void SettingDlg::SetBackgroundSink(std::function<void(const engine::Sprite*)> sink) {
    BackgroundSink() = std::move(sink);
}

SettingDlg* SettingDlg::Ins() { return instance.Get(); }

SettingDlg* SettingDlg::ShowDlg() {
    SettingDlg* dlg = instance.Get();
    if (!dlg) {
        dlg = InstantiateDialog<SettingDlg>(ResSnake::Ins ? ResSnake::Ins->laySetting : "", "SettingDlg.ShowDlg");
        if (!dlg) return nullptr;
        instance = dlg;
    }
    dlg->Show();
    return dlg;
}

// The base class runs first, then the pages and options are set up. The background marks come last
// because they copy the state that Select has just given the toggles.
void SettingDlg::OnCreate(IDialogMgr* dlgMgr) {
    UIDialog::OnCreate(dlgMgr);
    OnToggleChange(false);
    ValidSet();
    Select(bgs, StorageSnake::GetOptBG(1), "background");
    Select(faces, StorageSnake::GetOptFace(0), "food face set");
    // The marks follow the stored choice from the start, not only after the first change.
    ShowMarks();
}

// The argument is ignored: pages and tints are worked out from all three tabs, so the result does
// not depend on which one changed.
void SettingDlg::OnToggleChange(bool) {
    if (page1) page1->SetActive(IsOn(tg1));
    if (page2) page2->SetActive(IsOn(tg2));
    if (page3) page3->SetActive(IsOn(tg3));
    TintTab(tg1);
    TintTab(tg2);
    TintTab(tg3);
}

// Volumes are stored as numbers but shown as switches: a volume at or above MuteBelow counts as
// on. The labels are coloured last, when every toggle has its final state.
void SettingDlg::ValidSet() {
    auto set = [](engine::Toggle* tg, bool on) {
        if (tg) tg->SetIsOn(on);
    };
    set(setMusic, PreferenceUtil::GetMusicVol(PreferenceUtil::MusicOn) >= PreferenceUtil::MuteBelow);
    set(setSound, PreferenceUtil::GetSoundVol(PreferenceUtil::SoundOn) >= PreferenceUtil::MuteBelow);
    set(setInterface, StorageSnake::GetOptInterface(true));
    set(setOverlay, StorageSnake::GetOptOverlay(true));
    set(setJoystick, StorageSnake::GetOptJoystick(true));
    SetColors();
    ShowControls();
}

// The name is read from storage, so the button shows the scheme that is actually kept.
void SettingDlg::ShowControls() {
    engine::Text* label = btnControls ? btnControls->label.Get() : nullptr;
    if (label) label->text = ControlSchemes::Name(ControlSchemes::Stored());
}

// Pointer changes to Joystick and anything else to Pointer, so repeated presses alternate between
// the two.
void SettingDlg::OnBtnControls() {
    const ControlScheme next =
        ControlSchemes::Stored() == ControlScheme::Pointer ? ControlScheme::Joystick : ControlScheme::Pointer;
    ControlSchemes::Store(next);
    ShowControls();
}

void SettingDlg::SetColors() {
    SetColor(setMusic);
    SetColor(setSound);
    SetColor(setInterface);
    SetColor(setOverlay);
    SetColor(setJoystick);
}

// Relies on the node layout: the label must be the second child, index 1. An option built
// otherwise logs a warning and keeps its colour.
void SettingDlg::SetColor(engine::Toggle* tg) {
    if (!tg) return;
    engine::Node& node = tg->GetNode();
    engine::Text* label = node.ChildCount() > 1 ? node.Child(1)->GetComponent<engine::Text>() : nullptr;
    if (!label) {
        engine::Log().warn("SettingDlg: option '{}' has no label", node.Name());
        return;
    }
    label->color = tg->isOn() ? colorY : colorN;
}

// Writes all five options whichever one changed. Were it to run while ValidSet is still filling
// the toggles, those not yet set would replace their stored values; the Showing() test prevents
// this before the dialog is up.
void SettingDlg::OnToggleSet(bool) {
    if (!Showing()) return;
    // On stores the fixed MusicOn level and off stores 0, so any other stored volume is replaced.
    PreferenceUtil::SetMusicVol(IsOn(setMusic) ? PreferenceUtil::MusicOn : 0.0f);
    PreferenceUtil::SetSoundVol(IsOn(setSound) ? PreferenceUtil::SoundOn : 0.0f);
    StorageSnake::SetOptInterface(IsOn(setInterface));
    StorageSnake::SetOptOverlay(IsOn(setOverlay));
    StorageSnake::SetOptJoystick(IsOn(setJoystick));
    SetColors();
    // The mixer is given the volumes as read back from storage, so what is heard matches what is
    // kept.
    SoundMgr::SetSoundVol(PreferenceUtil::GetSoundVol(PreferenceUtil::SoundOn));
    SoundMgr::SetMusicVol(PreferenceUtil::GetMusicVol(PreferenceUtil::MusicOn));
}

// With no background toggle on, the stored choice and the picture stay as they are, but the marks
// are still redrawn. If several are on, the lowest index wins.
void SettingDlg::OnToggleBG(bool) {
    if (!Showing()) return;
    const int i = FirstOn(bgs);
    if (i >= 0) {
        StorageSnake::SetOptBG(i);
        // Without a ResSnake the sink still runs and receives a null sprite, so it has to accept
        // one.
        const engine::Sprite* sprite = ResSnake::Ins ? ResSnake::Ins->GetMapBG(i) : nullptr;
        if (BackgroundSink()) BackgroundSink()(sprite);
        else engine::Log().warn("SettingDlg: no background picture to change");
    }
    ShowMarks();
}

void SettingDlg::OnToggleFace(bool) {
    if (!Showing()) return;
    const int i = FirstOn(faces);
    if (i < 0) return;
    StorageSnake::SetOptFace(i);
    // SetFoodSp reads this field on each call, so food set up from now on uses the new faces
    // without a restart.
    if (ResSnake::Ins) ResSnake::Ins->FoodFace = i;
}

// The mark is the first child of each background toggle; toggles without children are skipped.
void SettingDlg::ShowMarks() {
    for (engine::Toggle* tg : bgs) {
        if (!tg || tg->GetNode().ChildCount() == 0) continue;
        tg->GetNode().Child(0)->SetActive(tg->isOn());
    }
}

} // namespace Arvella
