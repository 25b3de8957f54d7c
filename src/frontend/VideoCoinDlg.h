#pragma once
// The video-coin offer: 100 coins for a rewarded video watched to the end. Opened from the
// home screen and from the theme screen. The host's answer closes it either way.
#include "engine/core/Handle.h"
#include "engine/core/Node.h"
#include "framework/UIDialog.h"

namespace Arvella {

class VideoCoinDlg : public UIDialog {
public:
    static constexpr int Reward = 100;
    static constexpr const char* Portal = "Home";
    static constexpr const char* SubPortal = "VideoCoin";

    engine::Node* btnWatch = nullptr;

    static void ShowDlg();
    static VideoCoinDlg* Ins();

    // A video has been asked for and its answer has not come yet.
    bool Waiting() const { return _waiting; }

    void OnCreate(IDialogMgr* dlgMgr) override;
    void OnBtnWatch();
    void OnWatchOk();
    void OnWatchClose();

private:
    static engine::Handle<VideoCoinDlg> _ins;
    bool _waiting = false;
};

} // namespace Arvella
