#pragma once
// The task dialog: it shows its layout and has no behaviour of its own.
#include "framework/UIDialog.h"

namespace Arvella {

class TaskDlg : public UIDialog {
public:
    static TaskDlg* ShowDlg();
    static TaskDlg* Ins();

    void OnBtnClose() { Dismiss(); }
};

} // namespace Arvella
