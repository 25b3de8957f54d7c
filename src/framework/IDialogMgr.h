#pragma once
// Something dialogs can be shown on: it places a dialog's wrapper on its dialog layer.
namespace Arvella {

class UIDialog;

class IDialogMgr {
public:
    virtual ~IDialogMgr() = default;
    virtual void AddDlg(UIDialog* dlg) = 0;
};

} // namespace Arvella
