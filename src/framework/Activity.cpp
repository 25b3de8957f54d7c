/*
 * Drives a screen's life from engine events and routes the back key and coin changes to its
 * dialogs. Start runs OnCreate and then OnResume, which report to ActivityStack, and the stack in
 * turn pauses the other activities. A back key press is recorded by a listener and handled in the
 * next Update, where dialogs get it before the activity itself. Finish lets the stack resume the
 * activity below before this one is destroyed and removed.
 */
#include "framework/Activity.h"

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/ui/EventSystem.h"
#include "framework/ActivityStack.h"
#include "framework/GameApp.h"
#include "framework/IAppAssets.h"
#include "framework/SoundMgr.h"
#include "framework/UIDialog.h"

#include <cxxabi.h>

#include <cstdlib>
#include <exception>
#include <memory>
#include <typeinfo>

namespace Arvella {

namespace {

std::string ClassName(const std::type_info& type) {
    int status = 0;
    // The demangled name is a malloc buffer, so the unique_ptr releases it with std::free. If
    // demangling fails, the raw type name is used.
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(type.name());
}

// The dialog carried by a wrapper on the dialog layer: the UIDialog on its first child.
UIDialog* DialogOf(engine::Node* wrapper) {
    if (!wrapper || wrapper->ChildCount() == 0) return nullptr;
    return wrapper->Child(0)->GetComponent<UIDialog>();
}

} // namespace

std::string Activity::ToString() const { return GetNode().Name() + " (" + ClassName(typeid(*this)) + ")"; }

void Activity::AddDlg(UIDialog* dlg) {
    if (!dlg || !dlg->Root()) return;
    engine::Node* root = dlg->Root();
    // Passing false keeps the local values instead of the world placement; x and y are then
    // centred and the scale reset, while the dialog keeps its own depth.
    root->SetParent(DlgMgr, false);
    root->SetLocalPosition({0.0f, 0.0f, root->LocalPosition().z});
    root->SetLocalScale(1.0f);
}

void Activity::OnCreate() {
    if (ActivityStack* s = ActivityStack::Instance) {
        s->current = this;
        s->OnActivityCreate(this);
    } else {
        engine::Log().warn("Activity {} created without an activity stack", ToString());
    }
}

void Activity::OnResume() {
    GetNode().SetActive(true);
    if (ActivityStack* s = ActivityStack::Instance) {
        s->current = this;
        s->OnActivityResume(this);
    }
}

void Activity::OnPause() { GetNode().SetActive(false); }

void Activity::Finish() {
    // Set first, because resuming the activity below pauses those not finishing, and this one must
    // be left out of that.
    _finishing = true;
    if (anim_exit) anim_exit();
    ActivityStack* s = ActivityStack::Instance;
    // Has to come before OnActivityDestroy: the stack resumes the one below while this activity is
    // still its last entry.
    if (s) s->OnActivityFinish(this);
    GameApp::Destroy(&GetNode());
    if (s) s->OnActivityDestroy(this);
}

void Activity::CatchBackPressed() {
    if (DlgMgr) {
        // Counts down without wrapping below zero: with three children it visits 2, 1, 0, so later
        // siblings are asked first.
        for (size_t i = DlgMgr->ChildCount(); i-- > 0;) {
            if (i >= DlgMgr->ChildCount()) continue; // a dialog's reaction may have removed others
            UIDialog* dlg = DialogOf(DlgMgr->Child(i));
            // A dialog that returns false from OnBackPressed lets the key go on to the one beneath
            // it.
            if (dlg && dlg->Showing() && dlg->OnBackPressed()) return;
        }
    }
    OnBackPressed(true);
}

void Activity::OnBackPressed(bool) {
    if (const IAppAssets* assets = GameAppBase::Assets()) SoundMgr::SoundPlay2D(assets->ClickSound(), 1.0f, 1.0f);
    Finish();
}

engine::Node* Activity::GetDlgMgr() { return DlgMgr; }

Activity* Activity::GetActivity() { return this; }

void Activity::OnCoinChange() {
    if (!DlgMgr) return;
    try {
        for (size_t i = 0; i < DlgMgr->ChildCount(); ++i) {
            engine::Node* wrapper = DlgMgr->Child(i);
            // Tests the wrapper's own active flag, so a hidden wrapper is skipped even though its
            // dialog still exists.
            if (!wrapper->ActiveSelf()) continue;
            if (UIDialog* dlg = DialogOf(wrapper)) dlg->OnCoinChange();
        }
    } catch (const std::exception& e) {
        engine::Log().error("OnCoinChange: {}", e.what());
    } catch (...) {
        engine::Log().error("OnCoinChange: unknown error");
    }
}

void Activity::StartActivity(JsonData intent, Activity* to) {
    if (!to) return;
    // Stored before the node is attached and the enter animation starts, so both can already rely
    // on the intent.
    to->_intent = std::move(intent);
    engine::Node* host = GameApp::Instance ? GameApp::Instance->activity : nullptr;
    to->GetNode().SetParent(host, false);
    to->GetNode().SetLocalPosition({0.0f, 0.0f, to->GetNode().LocalPosition().z});
    to->GetNode().SetLocalScale(1.0f);
    if (to->anim_enter) to->anim_enter();
}

void Activity::SetAnimation(Animation enter, Animation exit) {
    anim_enter = std::move(enter);
    anim_exit = std::move(exit);
}

// ---------------------------------------------------------------- engine events

void Activity::Start() {
    // Guards against a second creation. The flag also tells OnEnable and OnDisable that they may
    // resume and pause; until then they just handle the back key listener.
    if (_created) return;
    _created = true;
    OnCreate();
    OnResume();
}

void Activity::OnEnable() {
    ListenForBackKey();
    if (_created) OnResume();
}

void Activity::OnDisable() {
    StopListeningForBackKey();
    // A press recorded but not yet handled is forgotten, so it can't close the screen when it is
    // enabled again.
    _backPressed = false;
    if (_created) OnPause();
}

void Activity::Update() {
    if (!_backListener) ListenForBackKey(); // the event system may have come after us
    if (!_backPressed) return;
    // Cleared before handling, since the reaction may finish or disable this activity.
    _backPressed = false;
    CatchBackPressed();
}

void Activity::OnDestroy() {
    StopListeningForBackKey();
    // Destroyed without Finish (the scene torn down): the stack must not keep it.
    if (ActivityStack::Instance) ActivityStack::Instance->OnActivityDestroy(this);
}

void Activity::OnApplicationFocus(bool focus) {
    if (focus)
        OnAppFocus();
    else
        OnAppUnFocus();
}

void Activity::OnApplicationPause(bool pause) {
    if (pause)
        OnAppPause();
    else
        OnAppResume();
}

void Activity::ListenForBackKey() {
    engine::EventSystem* events = engine::EventSystem::Current();
    // A listener id of 0 means not registered, so repeated calls from Update and OnEnable don't
    // add a second one.
    if (!events || _backListener) return;
    _events = events;
    _backListener = events->AddBackKeyListener([this] {
        // An activity hidden through itself or a parent leaves the key alone.
        if (!GetNode().ActiveInHierarchy()) return false;
        _backPressed = true;
        return true;
    });
}

void Activity::StopListeningForBackKey() {
    // The handle is empty once the event system is gone, and then there is nothing to remove. The
    // id is still reset, so a later event system can be joined.
    if (engine::EventSystem* events = _events.Get()) events->RemoveBackKeyListener(_backListener);
    _events.Reset();
    _backListener = 0;
}

} // namespace Arvella
