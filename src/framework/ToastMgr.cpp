/*
 * Publishes the live toast layer and hands the app its toast canceller on waking.
 */
#include "framework/ToastMgr.h"

#include "framework/GameAppBase.h"
#include "framework/ToastUtil.h"

namespace Arvella {

ToastMgr* ToastMgr::Instance = nullptr;

void ToastMgr::Awake() {
    Instance = this;
    GameAppBase::SetToastCanceller(&ToastUtil::Canceller());
}

void ToastMgr::OnDestroy() {
    // A layer that has since replaced this one stays registered.
    if (Instance == this) Instance = nullptr;
}

} // namespace Arvella
