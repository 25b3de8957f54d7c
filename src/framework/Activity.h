#pragma once
// One full screen with its own dialog layer. Created and resumed when its component
// starts, paused (hidden) when another activity resumes, finished (destroyed) on request.
// It is also the dialog manager of its screen: dialogs' wrappers live under DlgMgr, the
// back key goes to the topmost showing dialog first, and coin changes reach every visible one.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "framework/IDialogMgr.h"
#include "framework/JsonUtil.h"

#include <functional>
#include <string>

namespace engine {
class EventSystem;
}

namespace Arvella {

class Activity : public engine::Component, public IDialogMgr {
public:
    // Plays an enter or exit animation of the activity (built by whoever sets it).
    using Animation = std::function<void()>;

    // The dialog layer (a scene setting).
    engine::Node* DlgMgr = nullptr;

    bool Finishing() const { return _finishing; }
    const JsonData& Intent() const { return _intent; }
    void SetIntent(JsonData intent) { _intent = std::move(intent); }

    void AddDlg(UIDialog* dlg) override;
    virtual void OnCreate();
    virtual void OnResume();
    virtual void OnPause();
    virtual void Finish();
    // Offers the back key to the showing dialogs, topmost first, then to OnBackPressed(true).
    virtual void CatchBackPressed();
    // Without a dialog taking the key: the menu click, then Finish.
    virtual void OnBackPressed(bool sound);
    virtual engine::Node* GetDlgMgr();
    // Tells the active dialogs, first to last; a throwing dialog ends the walk (logged).
    virtual void OnCoinChange();
    virtual Activity* GetActivity();
    virtual void OnAppPause() {}
    virtual void OnAppResume() {}
    virtual void OnAppFocus() {}
    virtual void OnAppUnFocus() {}

    void StartActivity(JsonData intent, Activity* to);
    void SetAnimation(Animation enter, Animation exit);

    // "<node name> (<class name>)".
    std::string ToString() const;

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnDestroy() override;
    void OnApplicationFocus(bool focus) override;
    void OnApplicationPause(bool pause) override;

protected:
    Animation anim_enter;
    Animation anim_exit;

private:
    void ListenForBackKey();
    void StopListeningForBackKey();

    bool _finishing = false;
    bool _created = false;
    bool _backPressed = false;
    JsonData _intent;
    engine::Handle<engine::EventSystem> _events;
    int _backListener = 0;
};

} // namespace Arvella
