#pragma once
// What the game may ask of the host layer (ads, rating, sharing, leaderboard, purchases,
// splash screen, exit). One implementation per host; results of long operations come back
// later as named messages to the bridge's node (see PeloraBridge).
#include <cstdint>
#include <string>
#include <vector>

namespace Pelora {

class HostInbox;

class PeloraBridgePlatform {
public:
    virtual ~PeloraBridgePlatform() = default;

    virtual void InitSdk() = 0;
    virtual void AdvertBannerShow() = 0;
    virtual void AdvertBannerHide() = 0;
    virtual void AdvertInterstitialShow(const std::string& ScenePortal) = 0;
    virtual bool AdvertInterstitialIsReady(const std::string& ScenePortal) = 0;
    virtual void AdvertRewardShow(const std::string& ScenePortal, const std::string& SubPortal) = 0;
    virtual bool AdvertRewardIsReady(const std::string& ScenePortal) = 0;
    virtual void AdvertRewardBadgeCheck(const std::string& ScenePortal, const std::vector<std::string>& SubPortal) = 0;
    virtual void AppGameExit() = 0;
    virtual void AppSplashClose() = 0;
    virtual void AppStar() = 0;
    virtual void AppShare(const std::string& title, const std::string& msg) = 0;
    virtual int AppOSVersion() = 0;
    virtual void AnalysisLog(const std::string& category, const std::string& action, const std::string& label,
                             int64_t value, bool isPass) = 0;
    virtual void SocialRankUpload(const std::string& board, int score) = 0;
    virtual bool SocialRankOpen(const std::string& board) = 0;
    virtual bool PayBuyItem(const std::string& sku) = 0;

    // The bridge hands its inbox over when it takes the platform; messages sent before
    // that (or after the bridge is gone) are logged and dropped.
    void AttachInbox(HostInbox* inbox) { _inbox = inbox; }

protected:
    // Sends a message to the game. It is delivered on the main thread at the next frame,
    // never inside the call that sent it. Safe from any thread.
    void SendToGame(const std::string& method, const std::string& text = {});

private:
    HostInbox* _inbox = nullptr;
};

} // namespace Pelora
