#pragma once
// Settings: three tabbed pages with the five on/off options (music, sound, interface,
// overlay, joystick) and the match's control scheme, the arena background and the food face set. Every change is stored
// at once and applied at once.
#include "framework/UIDialog.h"

#include <glm/glm.hpp>

#include <functional>
#include <vector>

namespace engine {
struct Sprite;
class Toggle;
} // namespace engine

namespace Arvella {

class UIButton;

class SettingDlg : public UIDialog {
public:
    // Label colours of an option that is on and off.
    static constexpr glm::vec4 colorY{0.015686275f, 0.37254903f, 1.0f, 1.0f};
    static constexpr glm::vec4 colorN{0.47058824f, 0.49803922f, 0.5372549f, 1.0f};

    engine::Toggle* tg1 = nullptr;
    engine::Toggle* tg2 = nullptr;
    engine::Toggle* tg3 = nullptr;
    engine::Node* page1 = nullptr;
    engine::Node* page2 = nullptr;
    engine::Node* page3 = nullptr;
    engine::Toggle* setMusic = nullptr;
    engine::Toggle* setSound = nullptr;
    engine::Toggle* setInterface = nullptr;
    engine::Toggle* setOverlay = nullptr;
    engine::Toggle* setJoystick = nullptr;
    // The Controls row's button, labelled with the match's control scheme.
    UIButton* btnControls = nullptr;
    // Index i selects ResSnake.bgs[i]; each toggle's first child is its mark.
    std::vector<engine::Toggle*> bgs;
    // Index i selects food face set i.
    std::vector<engine::Toggle*> faces;

    // Where a chosen arena background is shown (the activity's background picture); the
    // activity sets it at start-up.
    static void SetBackgroundSink(std::function<void(const engine::Sprite*)> sink);

    // The single instance, made from the catalogue's template on first use, shown on the
    // current activity. nullptr (logged) without a template.
    static SettingDlg* ShowDlg();
    // The instance once made.
    static SettingDlg* Ins();

    void OnCreate(IDialogMgr* dlgMgr) override;
    void OnShown() override {}

    void OnToggleChange(bool value);
    // Loads the five option toggles from the stored values and colours their labels.
    void ValidSet();
    void SetColors();
    void SetColor(engine::Toggle* tg);
    // Bound to the option, background and face toggles; they store only while showing.
    void OnToggleSet(bool value);
    void OnToggleBG(bool value);
    void OnToggleFace(bool value);

    void OnBtnClose() { Dismiss(); }
    // Switches the control scheme (Pointer, Joystick) and stores it.
    void OnBtnControls();
    void ShowControls();

private:
    void ShowMarks();
};

} // namespace Arvella
