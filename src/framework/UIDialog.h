#pragma once
// Base of every dialog. A dialog node is wrapped, on its first show, in a full-screen node
// made from the wrapper template: the veil that dims the screen and catches touches outside
// the panel. Showing puts the wrapper on top of the manager's dialog layer; dismissing hides
// the panel at once and fades the veil out. Every animation runs on unscaled time.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/ui/Image.h"

#include <glm/glm.hpp>

#include <memory>

namespace Arvella {

class IDialogMgr;
class Transaction;

class UIDialog : public engine::Component {
public:
    static constexpr glm::vec4 GrayColor{0.0f, 0.0f, 0.0f, 0.5f};
    static constexpr glm::vec4 TransparentColor{0.0f, 0.0f, 0.0f, 0.0f};
    static constexpr float VeilDelay = 0.1f;
    static constexpr float VeilFade = 0.2f;
    static constexpr float DestroyDelay = 0.35f;

    UIDialog();
    ~UIDialog() override;

    float targetGrayAlpha = 0.75f;

    // The manager the dialog was last shown on (empty once that manager is gone).
    IDialogMgr* DlgMgr() const;
    bool Showing() const { return _showing; }
    // The wrapper node, made on the first show.
    engine::Node* Root() const { return _root.Get(); }
    Transaction* Anim() const { return _anim.get(); }
    engine::Image* GrayBg() const { return _grayBg.Get(); }

    // Once, on the first show, after the wrapper is on the dialog layer.
    virtual void OnCreate(IDialogMgr* dlgMgr);
    // Shows on `mgr`; without one, on the last manager, else on the current activity.
    virtual void Show(IDialogMgr* mgr = nullptr);
    // Every show, once the dialog is visible and on top, before the enter animation.
    virtual void OnShown() {}
    virtual void OnCoinChange() {}
    virtual void Dismiss();
    // When the dialog's node is destroyed: stops (completing) the dialog's tweens.
    virtual void OnDestroyed();
    // The menu click, Dismiss, and true (the key is used).
    virtual bool OnBackPressed();

    // Destroys the wrapper (and the dialog with it) 0.35 s from now, unscaled.
    void Destroy();
    void SetTransaction(std::unique_ptr<Transaction> anim);

    // Template settings.
    void SetCanceledOnTouchOutside(bool on) { CanceledOnTouchOutside = on; }
    void SetShowGrayBG(bool on) { ShowGrayBG = on; }
    void SetAutoDestroy(bool on) { autoDestroy = on; }
    void SetShowAnim(bool on) { showAnim = on; }
    bool IsCanceledOnTouchOutside() const { return CanceledOnTouchOutside; }
    bool IsShowGrayBG() const { return ShowGrayBG; }
    bool IsAutoDestroy() const { return autoDestroy; }
    bool IsShowAnim() const { return showAnim; }
    bool Inited() const { return _inited; }

    void OnDestroy() override;

protected:
    bool CanceledOnTouchOutside = false;
    bool ShowGrayBG = true;
    bool autoDestroy = false;
    bool showAnim = true;
    engine::Handle<engine::Image> _grayBg;

private:
    void BuildWrapper();
    void OnTouchOutside();
    void FadeVeil(float to, float delay, bool hideAfter);
    void ScheduleDestroy(bool onlyIfStillDismissed);

    IDialogMgr* _dlgMgr = nullptr;
    engine::Handle<engine::Component> _dlgMgrAlive; // set when the manager is a component
    bool _showing = false;
    bool _inited = false;
    engine::Handle<engine::Node> _root;
    std::unique_ptr<Transaction> _anim;
    int _showSerial = 0;
};

} // namespace Arvella
