#pragma once
// The host of the desktop program, standing in for the Android host: ads, purchases,
// rating and sharing are small panels drawn above the game (their own canvas, on top, so
// they take pointer input and the back key before the game); the leaderboard is a table
// of its own in the data folder. Answers reach the game as host messages at the next frame.
#include "engine/core/Handle.h"
#include "host/DesktopHostOptions.h"
#include "host/DesktopLeaderboard.h"
#include "host/DesktopPanel.h"
#include "host/PeloraBridgePlatform.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class Node;
class EventSystem;
class Scene;
} // namespace engine

namespace Pelora {

class ClipShareBadge;

class PeloraPlatDesktop : public PeloraBridgePlatform {
public:
    static constexpr int OverlaySortingOrder = 30000;

    // Shows the splash screen at once when a scene is current.
    explicit PeloraPlatDesktop(DesktopHostOptions options = {});
    ~PeloraPlatDesktop() override;

    // AppGameExit first asks "Quit Arvella?" in the host's panel `HostQuit` (Quit / Stay;
    // the back key there quits); Quit records the request and runs this handler (the
    // program ends its loop). Closing the window does not come here: it quits at once.
    void SetExitHandler(std::function<void()> handler) { _exitHandler = std::move(handler); }
    bool ExitRequested() const { return _exitRequested; }

    // The share action of this desktop: the last seconds of the finished match are saved as a
    // clip (GIF) in the data folder's clips/, exported by a second process of `program` (the
    // game program) while the game goes on; a bar at the foot of the screen says how far it is and then where
    // the clip is. Without a finished match (or before this is set) sharing shows a thank-you.
    struct ClipShare {
        std::filesystem::path program;
        std::function<std::optional<std::filesystem::path>()> finishedMatch; // its replay file
    };
    static constexpr double ClipSeconds = 10.0;
    static constexpr const char* ClipFolder = "clips";
    void SetClipShare(ClipShare share) { _clipShare = std::move(share); }
    // The clip bar while it shows.
    ClipShareBadge* ClipBadge() const;

    const DesktopHostOptions& Options() const { return _options; }
    void SetRewardNoFill(bool noFill) { _options.rewardNoFill = noFill; }
    DesktopLeaderboard& Leaderboard();

    // Open panels, the topmost last (the splash screen included while it shows).
    std::vector<DesktopPanel*> Panels() const;
    DesktopPanel* TopPanel() const;
    bool SplashShowing() const;
    bool BannerShowing() const { return _banner; }

    void InitSdk() override;
    void AdvertBannerShow() override;
    void AdvertBannerHide() override;
    void AdvertInterstitialShow(const std::string& ScenePortal) override;
    bool AdvertInterstitialIsReady(const std::string& ScenePortal) override;
    void AdvertRewardShow(const std::string& ScenePortal, const std::string& SubPortal) override;
    bool AdvertRewardIsReady(const std::string& ScenePortal) override;
    void AdvertRewardBadgeCheck(const std::string& ScenePortal, const std::vector<std::string>& SubPortal) override;
    void AppGameExit() override;
    // The player confirmed quitting (the quit panel's Quit or back key).
    void ConfirmExit();
    // The leaderboard's name for the player: the game's nickname once chosen, else the
    // options' player name.
    std::string Me() const;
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
    using Weak = std::weak_ptr<PeloraPlatDesktop*>;

    engine::Node* Overlay();
    // A full-screen panel root (veil that swallows touches) with its DesktopPanel.
    engine::Node* OpenPanel(DesktopPanelKind kind, const std::string& name, std::function<void()> onBack);
    void ClosePanel(engine::Node* panel);
    void ShowSplash();
    void ShowNotice(const std::string& title, const std::string& body, const std::string& icon);
    void ShareClip(const std::filesystem::path& replayFile);
    void UpdateBackKey();
    // Runs `fn` on the host if it still exists (panels may outlive it).
    static std::function<void()> Guard(Weak weak, std::function<void(PeloraPlatDesktop&)> fn);

    DesktopHostOptions _options;
    ClipShare _clipShare;
    std::unique_ptr<DesktopLeaderboard> _leaderboard;
    std::shared_ptr<PeloraPlatDesktop*> _self;
    engine::Scene* _scene = nullptr;
    engine::Handle<engine::Node> _overlay;
    std::vector<engine::Handle<engine::Node>> _panels;
    engine::Handle<engine::Node> _splash;
    engine::Handle<engine::EventSystem> _events;
    int _backListener = 0;
    std::function<void()> _exitHandler;
    bool _exitRequested = false;
    bool _banner = false;
    int _orders = 0;
};

} // namespace Pelora
