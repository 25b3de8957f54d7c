/*
 * A dialog is shown, dismissed and destroyed here through a wrapper node that becomes its parent.
 * Show settles the manager, builds the wrapper if there is none, activates everything and starts
 * the enter animation and veil fade; Dismiss reverses this and may schedule destruction. Delayed
 * work is tied together by two tween ids, the veil's for fades and the dialog's for the pending
 * destroy. The show serial lets a later show cancel an earlier automatic destroy.
 */
#include "framework/UIDialog.h"

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/PointerBlocker.h"
#include "framework/Activity.h"
#include "framework/ActivityStack.h"
#include "framework/GameApp.h"
#include "framework/IDialogMgr.h"
#include "framework/GameAppBase.h"
#include "framework/IAppAssets.h"
#include "framework/SoundMgr.h"
#include "framework/Transaction.h"
#include "framework/UIButton.h"

namespace Arvella {

UIDialog::UIDialog() = default;
UIDialog::~UIDialog() = default;

IDialogMgr* UIDialog::DlgMgr() const {
    // A manager that is a component (an activity) may be gone; never hand out a dangling one.
    if (_dlgMgrAlive.IsEmpty() && dynamic_cast<engine::Component*>(_dlgMgr)) return nullptr;
    return _dlgMgr;
}

// An override has to call this version or set the flag some other way: while _inited is false,
// Show calls OnCreate again.
void UIDialog::OnCreate(IDialogMgr*) { _inited = true; }

void UIDialog::BuildWrapper() {
    const IAppAssets* assets = GameAppBase::Assets();
    const std::string templ = assets ? assets->DialogTemplate() : std::string();
    engine::Node* root = templ.empty() ? nullptr : GetNode().GetScene().Instantiate(templ);
    if (!root) {
        engine::Log().error("UIDialog {}: no dialog wrapper template '{}'", GetNode().Name(), templ);
        root = GetNode().GetScene().CreateNode("DialogWrapper");
        root->AddComponent<engine::Image>();
        root->AddComponent<UIButton>()->isSound = false;
    }
    _grayBg = root->GetComponent<engine::Image>();
    if (auto* veil = _grayBg.Get()) veil->color = ShowGrayBG ? GrayColor : TransparentColor;
    root->SetName(GetNode().Name());
    // The dialog becomes a child of the wrapper, so hiding or destroying the wrapper takes the
    // dialog with it. Position and scale are then reset within the new parent, keeping only the
    // old z.
    GetNode().SetParent(root, false);
    GetNode().SetLocalPosition({0.0f, 0.0f, GetNode().LocalPosition().z});
    GetNode().SetLocalScale(1.0f);
    // Presses and clicks on the panel stop here: only the veil around it counts as outside.
    if (!GetNode().GetComponent<engine::PointerBlocker>()) GetNode().AddComponent<engine::PointerBlocker>();
    if (auto* button = root->GetComponent<engine::Button>()) {
        // The listener holds a handle instead of this, so a click that arrives after the dialog is
        // gone does nothing.
        const engine::Handle<UIDialog> self(this);
        button->AddClickListener([self] {
            if (UIDialog* d = self.Get()) d->OnTouchOutside();
        });
    }
    _root = root;
    _anim = std::make_unique<Transaction>(this, TransactionMode::DialogClassic);
}

void UIDialog::Show(IDialogMgr* mgr) {
    if (mgr) {
        _dlgMgr = mgr;
        // A manager that is not a component casts to null, which leaves this handle empty; DlgMgr
        // then returns the plain pointer without a lifetime check.
        _dlgMgrAlive = dynamic_cast<engine::Component*>(mgr);
    } else if (!DlgMgr()) {
        Activity* current = ActivityStack::Instance ? ActivityStack::Instance->Current() : nullptr;
        _dlgMgr = current;
        _dlgMgrAlive = current;
    }
    IDialogMgr* target = DlgMgr();
    if (!target) {
        engine::Log().error("UIDialog {}: Show without a dialog manager or current activity", GetNode().Name());
        return;
    }
    if (!Root()) BuildWrapper();
    ++_showSerial; // a destroy pending from an earlier dismiss must not take the dialog while it shows

    target->AddDlg(this);
    // OnCreate gets the caller's argument, which is null when the manager was worked out above;
    // DlgMgr() gives the resolved one.
    if (!_inited) OnCreate(mgr);

    _showing = true;
    // Stop the veil fades before activating: a finishing dismiss fade would hide the wrapper.
    if (auto* veil = _grayBg.Get()) engine::TweenManager::Current().Kill(veil->InstanceId(), true);
    GetNode().SetActive(true);
    Root()->SetActive(true);
    GetNode().SetAsLastSibling();
    Root()->SetAsLastSibling();

    OnShown();
    if (showAnim && _anim) _anim->PlayEnter(nullptr);

    if (auto* veil = _grayBg.Get()) {
        // The fade starts from zero whatever colour BuildWrapper set. With the default settings
        // alpha waits 0.1 s, then reaches 0.75 at 0.3 s. With ShowGrayBG off the veil stays fully
        // transparent but its node is still active to catch touches.
        veil->color.a = 0.0f;
        if (ShowGrayBG) FadeVeil(targetGrayAlpha, VeilDelay, false);
    }
}

void UIDialog::Dismiss() {
    _showing = false;
    engine::Image* veil = _grayBg.Get();
    if (veil) engine::TweenManager::Current().Kill(veil->InstanceId(), true);
    GetNode().SetActive(false);
    if (ShowGrayBG && veil) {
        // The wrapper has to stay active while the veil fades, so the fade's last callback hides
        // it. Without a fade it is hidden at once in the other branch.
        FadeVeil(0.0f, 0.0f, true);
    } else if (Root()) {
        Root()->SetActive(false);
    }
    if (autoDestroy) ScheduleDestroy(true);
}

void UIDialog::FadeVeil(float to, float delay, bool hideAfter) {
    engine::Image* veil = _grayBg.Get();
    if (!veil) return;
    auto& tm = engine::TweenManager::Current();
    // The tween can outlive the image or the wrapper, so its callbacks look both up through
    // handles on each call.
    const engine::Handle<engine::Image> h(veil);
    const engine::Handle<engine::Node> root = _root;
    engine::Sequence seq = tm.CreateSequence();
    if (delay > 0) seq.AppendInterval(delay);
    seq.Append(tm.To([h] { return h ? h->color.a : 0.0f; }, [h](float a) { if (auto* v = h.Get()) v->color.a = a; }, to,
                     VeilFade));
    if (hideAfter)
        seq.AppendCallback([root] {
            if (auto* r = root.Get()) r->SetActive(false);
        });
    // Show and Dismiss stop a running fade by this id, so two fades do not write the same alpha.
    seq.SetId(veil->InstanceId()).SetUpdate(true);
}

void UIDialog::Destroy() { ScheduleDestroy(false); }

// With the flag set, the destroy goes ahead only if no show has happened since. For example, a
// dismiss at serial 1 followed by a show makes the serial 2, so the first call gives up even if
// the dialog has been dismissed again; that second dismiss schedules its own call. Destroy()
// passes false and skips this test.
void UIDialog::ScheduleDestroy(bool onlyIfStillDismissed) {
    const engine::Handle<UIDialog> self(this);
    const int serial = _showSerial;
    engine::TweenManager::Current()
        .DelayedCall(DestroyDelay,
                     [self, serial, onlyIfStillDismissed] {
                         UIDialog* d = self.Get();
                         if (!d || d->GetNode().IsDestroyed()) return;
                         if (onlyIfStillDismissed && (d->_showing || d->_showSerial != serial)) return;
                         // A dialog that was never shown has no wrapper, so its own node is
                         // destroyed instead.
                         if (engine::Node* r = d->Root())
                             GameApp::Destroy(r);
                         else
                             GameApp::Destroy(&d->GetNode());
                     })
        .SetId(InstanceId())
        .SetUpdate(true);
}

void UIDialog::OnDestroyed() { engine::TweenManager::Current().Kill(InstanceId(), true); }

// The back key dismisses the dialog even when touches outside do not.
bool UIDialog::OnBackPressed() {
    if (const IAppAssets* assets = GameAppBase::Assets()) SoundMgr::SoundPlay2D(assets->ClickSound(), 1.0f, 1.0f);
    Dismiss();
    return true;
}

void UIDialog::SetTransaction(std::unique_ptr<Transaction> anim) { _anim = std::move(anim); }

void UIDialog::OnTouchOutside() {
    if (CanceledOnTouchOutside) Dismiss();
}

void UIDialog::OnDestroy() { OnDestroyed(); }

} // namespace Arvella
