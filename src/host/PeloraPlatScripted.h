#pragma once
// A host for tests: records every call with its arguments as text, answers calls with
// messages queued beforehand, and returns configurable results. Answers, like every host
// message, reach the game at the next frame.
#include "host/PeloraBridgePlatform.h"

#include <deque>
#include <map>
#include <string>
#include <vector>

namespace Pelora {

struct HostCall {
    std::string name;
    std::vector<std::string> args; // bools as "true"/"false", numbers in decimal
};

class PeloraPlatScripted : public PeloraBridgePlatform {
public:
    // The next call named `call` is answered with `method`(`text`); answers for one call
    // name are used in the order they were queued, one per call.
    void QueueAnswer(const std::string& call, const std::string& method, const std::string& text = {});
    // A message not caused by any call (the user coming back from the home screen, say).
    void Send(const std::string& method, const std::string& text = {}) { SendToGame(method, text); }

    const std::vector<HostCall>& Calls() const { return _calls; }
    int CountCalls(const std::string& name) const;
    // nullptr when there was no such call.
    const HostCall* LastCall(const std::string& name) const;
    void ClearCalls() { _calls.clear(); }

    // Results of the calls that return one.
    bool interstitialReady = true;
    bool rewardReady = true;
    bool rankOpenResult = true;
    bool payResult = true;
    int osVersion = 34;

    void InitSdk() override;
    void AdvertBannerShow() override;
    void AdvertBannerHide() override;
    void AdvertInterstitialShow(const std::string& ScenePortal) override;
    bool AdvertInterstitialIsReady(const std::string& ScenePortal) override;
    void AdvertRewardShow(const std::string& ScenePortal, const std::string& SubPortal) override;
    bool AdvertRewardIsReady(const std::string& ScenePortal) override;
    void AdvertRewardBadgeCheck(const std::string& ScenePortal, const std::vector<std::string>& SubPortal) override;
    void AppGameExit() override;
    void AppSplashClose() override;
    void AppStar() override;
    void AppShare(const std::string& title, const std::string& msg) override;
    int AppOSVersion() override;
    void AnalysisLog(const std::string& category, const std::string& action, const std::string& label, int64_t value,
                     bool isPass) override;
    void SocialRankUpload(const std::string& board, int score) override;
    bool SocialRankOpen(const std::string& board) override;
    bool PayBuyItem(const std::string& sku) override;

private:
    struct Answer {
        std::string method;
        std::string text;
    };
    void Record(std::string name, std::vector<std::string> args = {});

    std::vector<HostCall> _calls;
    std::map<std::string, std::deque<Answer>> _answers;
};

} // namespace Pelora
