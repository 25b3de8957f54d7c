/*
 * Logs calls as name plus text arguments and plays back scripted answers. Each override goes
 * through Record, which appends to `_calls` and then sends at most one answer queued under that
 * call's name. Overrides that return a value read it from a public field after recording, so a
 * test sets the field before the call is made.
 */
#include "host/PeloraPlatScripted.h"

#include <utility>

namespace Pelora {

namespace {
std::string Bool(bool b) { return b ? "true" : "false"; }
} // namespace

void PeloraPlatScripted::QueueAnswer(const std::string& call, const std::string& method, const std::string& text) {
    _answers[call].push_back({method, text});
}

int PeloraPlatScripted::CountCalls(const std::string& name) const {
    int n = 0;
    for (const auto& c : _calls) n += c.name == name ? 1 : 0;
    return n;
}

// Searches from the newest entry back. The pointer leads into `_calls`, so use it before the next
// recorded call or ClearCalls, either of which can invalidate it.
const HostCall* PeloraPlatScripted::LastCall(const std::string& name) const {
    for (auto it = _calls.rbegin(); it != _calls.rend(); ++it)
        if (it->name == name) return &*it;
    return nullptr;
}

void PeloraPlatScripted::Record(std::string name, std::vector<std::string> args) {
    // Looked up before the next line moves `name` away; after that the key would be gone.
    auto it = _answers.find(name);
    _calls.push_back({std::move(name), std::move(args)});
    // A used-up queue stays in the map, so both cases mean no answer. With two answers queued for
    // AppStar, the third AppStar is only logged.
    if (it == _answers.end() || it->second.empty()) return;
    // Taken off the queue before sending, so one answer can't serve two calls.
    Answer answer = std::move(it->second.front());
    it->second.pop_front();
    SendToGame(answer.method, answer.text);
}

void PeloraPlatScripted::InitSdk() { Record("InitSdk"); }
void PeloraPlatScripted::AdvertBannerShow() { Record("AdvertBannerShow"); }
void PeloraPlatScripted::AdvertBannerHide() { Record("AdvertBannerHide"); }
void PeloraPlatScripted::AdvertInterstitialShow(const std::string& ScenePortal) {
    Record("AdvertInterstitialShow", {ScenePortal});
}
bool PeloraPlatScripted::AdvertInterstitialIsReady(const std::string& ScenePortal) {
    // Recording comes first, so a queued answer is sent whatever result the field then gives.
    Record("AdvertInterstitialIsReady", {ScenePortal});
    return interstitialReady;
}
void PeloraPlatScripted::AdvertRewardShow(const std::string& ScenePortal, const std::string& SubPortal) {
    Record("AdvertRewardShow", {ScenePortal, SubPortal});
}
bool PeloraPlatScripted::AdvertRewardIsReady(const std::string& ScenePortal) {
    Record("AdvertRewardIsReady", {ScenePortal});
    return rewardReady;
}
void PeloraPlatScripted::AdvertRewardBadgeCheck(const std::string& ScenePortal,
                                                const std::vector<std::string>& SubPortal) {
    // Flattened into one list: the scene portal at index 0, then the sub portals in their given
    // order from index 1.
    std::vector<std::string> args{ScenePortal};
    args.insert(args.end(), SubPortal.begin(), SubPortal.end());
    Record("AdvertRewardBadgeCheck", std::move(args));
}
void PeloraPlatScripted::AppGameExit() { Record("AppGameExit"); }
void PeloraPlatScripted::AppSplashClose() { Record("AppSplashClose"); }
void PeloraPlatScripted::AppStar() { Record("AppStar"); }
void PeloraPlatScripted::AppShare(const std::string& title, const std::string& msg) { Record("AppShare", {title, msg}); }
int PeloraPlatScripted::AppOSVersion() {
    Record("AppOSVersion");
    return osVersion;
}
void PeloraPlatScripted::AnalysisLog(const std::string& category, const std::string& action, const std::string& label,
                                     int64_t value, bool isPass) {
    Record("AnalysisLog", {category, action, label, std::to_string(value), Bool(isPass)});
}
void PeloraPlatScripted::SocialRankUpload(const std::string& board, int score) {
    Record("SocialRankUpload", {board, std::to_string(score)});
}
bool PeloraPlatScripted::SocialRankOpen(const std::string& board) {
    Record("SocialRankOpen", {board});
    return rankOpenResult;
}
bool PeloraPlatScripted::PayBuyItem(const std::string& sku) {
    Record("PayBuyItem", {sku});
    return payResult;
}

} // namespace Pelora
