#pragma once
// One day of the sign-in dialog: its reward, its caption and the mark of a claimed day.
#include "engine/core/Component.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace Arvella {

class SignInDlg;
class ToggleImage;

class SignInItem : public engine::Component {
public:
    engine::Text* lblReward = nullptr;
    engine::Text* lblDay = nullptr;
    engine::Image* icoRewarded = nullptr;
    engine::Image* icoToday = nullptr; // a picture of the layout only
    // Optional: the card's picture, "open" on the current day and "close" on the others.
    ToggleImage* toggle = nullptr;

    // Binds the widget to day `index` (0 to 6) of `dlg` and writes its fixed texts.
    void OnCreate(SignInDlg* dlg, int index);
    // Shows the day's state against the dialog's current day.
    void InfoUpdate();

    int Index() const { return index; }

private:
    SignInDlg* dlg = nullptr; // the dialog owns this widget
    int index = 0;
};

} // namespace Arvella
