/*
 * Connects game code to the host platform in both directions. Game code calls the static
 * functions, which go through Plat to the platform of the current Instance and do nothing, or
 * return false or 0, when there is none. Answers come back as text messages: they wait in the
 * inbox attached to the platform, Deliver takes them out in the scene's input hook, and the
 * registered handlers run the stored static callbacks. Awake makes this connection and OnDestroy
 * undoes it, so static calls made before Awake are logged and ignored.
 */
#include "host/PeloraBridge.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "framework/GameAppBase.h"
#include "framework/JsonUtil.h"
#include "framework/ToastUtil.h"
#include "host/HostStoreListing.h"

#include <algorithm>
#include <exception>
#include <optional>
#include <utility>

namespace Pelora {

PeloraBridge* PeloraBridge::Instance = nullptr;
Action PeloraBridge::HomeResumeCB;
Action PeloraBridge::AdvertRewardNoFill;
StringAction PeloraBridge::PaySuccessCB;
Action PeloraBridge::AdvertRewardOkCB;
Action PeloraBridge::AdvertRewardCloseCB;
Action PeloraBridge::AdvertInterstitialOkCB;

namespace {

PeloraBridge::PlatformFactory& Factory() {
    // A local static is constructed on first use, so a factory can be set even during the start-up
    // of other static objects.
    static PeloraBridge::PlatformFactory factory;
    return factory;
}

std::optional<std::vector<std::string>>& KnownProducts() {
    static std::optional<std::vector<std::string>> known;
    return known;
}

// A list set through SetKnownProducts replaces the store listing entirely. With {"noad"} set,
// "coin01" is refused; with an empty list every SKU is refused, because an empty list still counts
// as set.
bool IsKnownProduct(const std::string& sku) {
    if (const auto& known = KnownProducts()) return std::find(known->begin(), known->end(), sku) != known->end();
    return HostStoreListing::Find(sku) != nullptr;
}

} // namespace

PeloraBridge::PeloraBridge(std::unique_ptr<PeloraBridgePlatform> platform) : plat(std::move(platform)) {}

PeloraBridge::~PeloraBridge() {
    // The platform was given a pointer to this object's inbox, so it is detached before the inbox
    // goes away.
    if (plat) plat->AttachInbox(nullptr);
}

void PeloraBridge::SetPlatformFactory(PlatformFactory factory) { Factory() = std::move(factory); }

std::unique_ptr<PeloraBridgePlatform> PeloraBridge::MakePlatform() {
    return Factory() ? Factory()() : nullptr;
}

// The old platform is detached before it is released, and the new one gets the inbox at once,
// without waiting for Awake. Passing null leaves the bridge without a platform.
void PeloraBridge::SetPlatform(std::unique_ptr<PeloraBridgePlatform> platform) {
    if (plat) plat->AttachInbox(nullptr);
    plat = std::move(platform);
    if (plat) plat->AttachInbox(&_inbox);
}

void PeloraBridge::SetKnownProducts(std::vector<std::string> skus) { KnownProducts() = std::move(skus); }

void PeloraBridge::ClearCallbacks() {
    HomeResumeCB = nullptr;
    AdvertRewardNoFill = nullptr;
    PaySuccessCB = nullptr;
    AdvertRewardOkCB = nullptr;
    AdvertRewardCloseCB = nullptr;
    AdvertInterstitialOkCB = nullptr;
}

void PeloraBridge::Awake() {
    // The latest bridge to wake wins; the earlier one is not destroyed here, but static calls no
    // longer reach it.
    if (Instance && Instance != this) engine::Log().warn("PeloraBridge: a second bridge replaces the first");
    Instance = this;
    // A platform given to the constructor or SetPlatform takes precedence over the factory.
    if (!plat) plat = MakePlatform();
    if (!plat) engine::Log().error("PeloraBridge: no host platform; host calls will do nothing");
    if (plat) plat->AttachInbox(&_inbox);

    RegisterMessage("OnAppResumeFromHome", [this](const std::string& t) { OnAppResumeFromHome(t); });
    RegisterMessage("OnAdvertRewardNoFill", [this](const std::string& t) { OnAdvertRewardNoFill(t); });
    RegisterMessage("OnAdvertRewardOk", [this](const std::string& t) { OnAdvertRewardOk(t); });
    RegisterMessage("OnAdvertRewardClose", [this](const std::string& t) { OnAdvertRewardClose(t); });
    RegisterMessage("OnAdvertInterstitialOk", [this](const std::string& t) { OnAdvertInterstitialOk(t); });
    RegisterMessage("OnPaySuccess", [this](const std::string& t) { OnPaySuccess(t); });

    _hook = GetNode().GetScene().AddHook(engine::FrameHook::Input, [this] { Deliver(); });
    Arvella::GameAppBase::SetAppExit(&_shellHooks);
}

void PeloraBridge::OnDestroy() {
    // The hook captures this, so it must be gone before the bridge is.
    if (_hook) GetNode().GetScene().RemoveHook(_hook);
    _hook = 0;
    if (plat) plat->AttachInbox(nullptr);
    // This check and the next one allow for a replacement: a superseded bridge must not clear the
    // exit hooks or callbacks its successor now uses.
    if (Arvella::GameAppBase::AppExit() == &_shellHooks) Arvella::GameAppBase::SetAppExit(nullptr);
    if (Instance == this) {
        Instance = nullptr;
        ClearCallbacks();
    }
}

void PeloraBridge::Deliver() {
    // The batch is moved out first, so a handler may cause new messages without changing the list
    // being walked; those wait for the next call. An unknown method is logged and the rest of the
    // batch still runs.
    for (HostMessage& m : _inbox.TakeAll()) {
        if (!GetNode().HandleMessage(m.method, m.text))
            engine::Log().warn("PeloraBridge: unknown host message '{}' ignored", m.method);
    }
}

PeloraBridgePlatform* PeloraBridge::Plat(const char* operation) {
    if (Instance && Instance->plat) return Instance->plat.get();
    engine::Log().warn("PeloraBridge.{}: no host bridge, call ignored", operation);
    return nullptr;
}

// Host messages may arrive with no callback set, which is ignored. Exceptions stop here, so one
// failing callback does not keep the rest of the batch from being delivered.
void PeloraBridge::Run(const char* message, const Action& cb) {
    if (!cb) return;
    try {
        cb();
    } catch (const std::exception& e) {
        engine::Log().error("PeloraBridge.{}: callback threw: {}", message, e.what());
    } catch (...) {
        engine::Log().error("PeloraBridge.{}: callback threw an unknown error", message);
    }
}

// ---------------------------------------------------------------- facade

void PeloraBridge::InitSdk() {
    if (auto* p = Plat("InitSdk")) p->InitSdk();
}
void PeloraBridge::AdvertBannerShow() {
    if (auto* p = Plat("AdvertBannerShow")) p->AdvertBannerShow();
}
void PeloraBridge::AdvertBannerHide() {
    if (auto* p = Plat("AdvertBannerHide")) p->AdvertBannerHide();
}
void PeloraBridge::AdvertInterstitialShow(const std::string& ScenePortal, Action cb) {
    // Stored before the platform is asked, so the callback is in place when the answer arrives; it
    // replaces any callback from an earlier request.
    AdvertInterstitialOkCB = std::move(cb);
    if (auto* p = Plat("AdvertInterstitialShow")) p->AdvertInterstitialShow(ScenePortal);
}
bool PeloraBridge::AdvertInterstitialIsReady(const std::string& ScenePortal) {
    auto* p = Plat("AdvertInterstitialIsReady");
    return p && p->AdvertInterstitialIsReady(ScenePortal);
}
void PeloraBridge::AdvertRewardShow(const std::string& ScenePortal, const std::string& SubPortal, Action OnRewardOK,
                                    Action OnRewardClose) {
    AdvertRewardOkCB = std::move(OnRewardOK);
    AdvertRewardCloseCB = std::move(OnRewardClose);
    if (auto* p = Plat("AdvertRewardShow")) p->AdvertRewardShow(ScenePortal, SubPortal);
}
bool PeloraBridge::AdvertRewardIsReady(const std::string& ScenePortal) {
    auto* p = Plat("AdvertRewardIsReady");
    return p && p->AdvertRewardIsReady(ScenePortal);
}
void PeloraBridge::AdvertRewardBadgeCheck(const std::string& ScenePortal, const std::vector<std::string>& SubPortal) {
    if (auto* p = Plat("AdvertRewardBadgeCheck")) p->AdvertRewardBadgeCheck(ScenePortal, SubPortal);
}
void PeloraBridge::AppGameExit() {
    if (auto* p = Plat("AppGameExit")) p->AppGameExit();
}
void PeloraBridge::AppSplashClose() {
    if (auto* p = Plat("AppSplashClose")) p->AppSplashClose();
}
void PeloraBridge::AppStar() {
    if (auto* p = Plat("AppStar")) p->AppStar();
}
void PeloraBridge::AppShare(const std::string& title, const std::string& msg) {
    if (auto* p = Plat("AppShare")) p->AppShare(title, msg);
}
int PeloraBridge::AppOSVersion() {
    auto* p = Plat("AppOSVersion");
    return p ? p->AppOSVersion() : 0;
}
void PeloraBridge::AnalysisLog(const std::string& category, const std::string& action, const std::string& label,
                               int64_t value, bool isPass) {
    if (auto* p = Plat("AnalysisLog")) p->AnalysisLog(category, action, label, value, isPass);
}
// A level start has no outcome yet, so isPass is passed as false.
void PeloraBridge::AnalysisLvlStart(int64_t value) { AnalysisLog("Game", "LevelStart", "", value, false); }
void PeloraBridge::AnalysisLvlEnd(int64_t value, bool isPass) { AnalysisLog("Game", "LevelEnd", "", value, isPass); }
void PeloraBridge::SocialRankUpload(const std::string& board, int score) {
    if (auto* p = Plat("SocialRankUpload")) p->SocialRankUpload(board, score);
}
bool PeloraBridge::SocialRankOpen(const std::string& board) {
    auto* p = Plat("SocialRankOpen");
    return p && p->SocialRankOpen(board);
}
void PeloraBridge::PayBuyItem(const std::string& sku) {
    // The returned value is ignored; a completed purchase is reported through OnPaySuccess.
    if (auto* p = Plat("PayBuyItem")) (void)p->PayBuyItem(sku);
}

// AppSplashClose goes to the current platform at once, while the two callbacks are only stored and
// run when the host sends the matching message. Destroying the current bridge clears them, so a
// later bridge needs this call again.
void PeloraBridge::InitAdvertCB() {
    AppSplashClose();
    HomeResumeCB = [] { AdvertInterstitialShow("HomeResume", nullptr); };
    AdvertRewardNoFill = [] { Arvella::ToastUtil::Show(NoFillToast); };
}

// ---------------------------------------------------------------- host messages

void PeloraBridge::OnAppResumeFromHome(const std::string&) { Run("OnAppResumeFromHome", HomeResumeCB); }
void PeloraBridge::OnAdvertRewardNoFill(const std::string&) { Run("OnAdvertRewardNoFill", AdvertRewardNoFill); }
void PeloraBridge::OnAdvertRewardOk(const std::string&) { Run("OnAdvertRewardOk", AdvertRewardOkCB); }
void PeloraBridge::OnAdvertRewardClose(const std::string&) { Run("OnAdvertRewardClose", AdvertRewardCloseCB); }

void PeloraBridge::OnAdvertInterstitialOk(const std::string&) {
    // Cleared before running, so a callback that requests another interstitial keeps its own.
    Action cb = std::move(AdvertInterstitialOkCB);
    AdvertInterstitialOkCB = nullptr;
    Run("OnAdvertInterstitialOk", cb);
}

void PeloraBridge::OnPaySuccess(const std::string& text) {
    Arvella::JsonData record;
    std::string error;
    // Valid JSON that is not an object, such as [1], is refused here too.
    if (!engine::ParseBoundedJson(text, Arvella::JsonUtil::Limits, record, error) || !record.is_object()) {
        // Only the start of a long text: a log line is no place for 64 KB.
        engine::Log().warn("OnPaySuccess refused: the purchase record is not a JSON object ({}): '{}'",
                           error.empty() ? "another value" : error, text.substr(0, 200));
        return;
    }
    const auto it = record.find("productId");
    if (it == record.end() || !it->is_string()) {
        engine::Log().warn("OnPaySuccess refused: the purchase record has no \"productId\": '{}'", text);
        return;
    }
    const std::string sku = it->get<std::string>();
    if (!IsKnownProduct(sku)) {
        engine::Log().warn("OnPaySuccess refused: unknown product '{}'", sku);
        return;
    }
    // Reached only by a record whose product is known. The callback receives the whole text, not
    // just the SKU, and is not cleared here, so it serves later purchases too.
    if (!PaySuccessCB) return;
    try {
        PaySuccessCB(text);
    } catch (const std::exception& e) {
        engine::Log().error("PeloraBridge.OnPaySuccess: callback threw: {}", e.what());
    } catch (...) {
        engine::Log().error("PeloraBridge.OnPaySuccess: callback threw an unknown error");
    }
}

} // namespace Pelora
