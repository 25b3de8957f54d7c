#pragma once
// The confirmation for leaving a running match. Confirming abandons the match: no result,
// no experience or coins and no records. The match goes on while it shows.
#include "engine/core/Handle.h"
#include "framework/UIDialog.h"

namespace Arvella {

class ExitGameDlg : public UIDialog {
public:
    static void ShowDlg();
    static ExitGameDlg* Ins() { return _ins.Get(); }

    void OnBtnClose() { Dismiss(); }
    void OnBtnSure();
    // Dismisses without a click sound.
    bool OnBackPressed() override;

private:
    static inline engine::Handle<ExitGameDlg> _ins;
};

} // namespace Arvella
