#pragma once
// The game's one door to the host layer: a static facade over the platform implementation,
// and the component that receives the host's answers as messages (by method name, one text
// argument) on its node and runs the callbacks the game registered.
//
// Host messages are delivered on the main thread at the next frame, never inside the call
// that caused them: the platform queues them in the bridge's inbox, and the bridge hands
// the batch to its node (Scene::SendMessage) at the start of the next frame.
#include "engine/core/Component.h"
#include "framework/IAppExit.h"
#include "host/HostInbox.h"
#include "host/PeloraBridgePlatform.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Pelora {

using Action = std::function<void()>;
using StringAction = std::function<void(const std::string&)>;

class PeloraBridge : public engine::Component {
public:
    // The node name the host addresses its messages to.
    static constexpr const char* NodeName = "PeloraBridge";
    static constexpr const char* NoFillToast = "Ads is not ready\xEF\xBC\x8Cplease try later or check your network.";

    using PlatformFactory = std::function<std::unique_ptr<PeloraBridgePlatform>()>;

    // With no platform given, the one made by the factory set with SetPlatformFactory is used.
    explicit PeloraBridge(std::unique_ptr<PeloraBridgePlatform> platform = nullptr);
    ~PeloraBridge() override;

    static PeloraBridge* Instance;
    std::unique_ptr<PeloraBridgePlatform> plat;

    static Action HomeResumeCB;
    static Action AdvertRewardNoFill;
    static StringAction PaySuccessCB;

    // The platform made for bridges created without one (the program sets the desktop host).
    static void SetPlatformFactory(PlatformFactory factory);
    // A platform from that factory (nullptr without one).
    static std::unique_ptr<PeloraBridgePlatform> MakePlatform();
    // Replaces this bridge's platform; the new one sends its messages to this bridge.
    void SetPlatform(std::unique_ptr<PeloraBridgePlatform> platform);
    // The SKUs a purchase record may name; others are refused. Defaults to the store listing.
    static void SetKnownProducts(std::vector<std::string> skus);
    // Clears every callback (tests, and when the bridge goes away).
    static void ClearCallbacks();

    // --- facade: each forwards to Instance->plat; without a bridge, a log line and a neutral result
    static void InitSdk();
    static void AdvertBannerShow();
    static void AdvertBannerHide();
    static void AdvertInterstitialShow(const std::string& ScenePortal, Action cb);
    static bool AdvertInterstitialIsReady(const std::string& ScenePortal);
    static void AdvertRewardShow(const std::string& ScenePortal, const std::string& SubPortal, Action OnRewardOK,
                                 Action OnRewardClose);
    static bool AdvertRewardIsReady(const std::string& ScenePortal);
    static void AdvertRewardBadgeCheck(const std::string& ScenePortal, const std::vector<std::string>& SubPortal);
    static void AppGameExit();
    static void AppSplashClose();
    static void AppStar();
    static void AppShare(const std::string& title, const std::string& msg);
    static int AppOSVersion();
    static void AnalysisLog(const std::string& category, const std::string& action, const std::string& label,
                            int64_t value, bool isPass);
    static void AnalysisLvlStart(int64_t value);
    static void AnalysisLvlEnd(int64_t value, bool isPass);
    static void SocialRankUpload(const std::string& board, int score);
    static bool SocialRankOpen(const std::string& board);
    // The host's result is dropped: the outcome arrives later as OnPaySuccess.
    static void PayBuyItem(const std::string& sku);

    // Closes the splash screen and installs the default home-resume and no-fill callbacks.
    static void InitAdvertCB();

    // --- host messages (also registered on the node under these names)
    void OnAppResumeFromHome(const std::string& text);
    void OnAdvertRewardNoFill(const std::string& text);
    void OnAdvertRewardOk(const std::string& text);
    void OnAdvertRewardClose(const std::string& text);
    void OnAdvertInterstitialOk(const std::string& text);
    // Runs PaySuccessCB with the record only when it is a JSON object whose string member
    // "productId" names a known product; anything else is logged (one line) and dropped.
    void OnPaySuccess(const std::string& text);

    // Messages waiting for the next frame.
    size_t PendingMessages() const { return _inbox.Pending(); }

    void Awake() override;
    void OnDestroy() override;

private:
    static Action AdvertRewardOkCB;
    static Action AdvertRewardCloseCB;
    static Action AdvertInterstitialOkCB;

    static PeloraBridgePlatform* Plat(const char* operation);
    static void Run(const char* message, const Action& cb);
    void Deliver();

    // What the application shell uses to start the host's SDK and to close the program.
    class ShellHooks : public Arvella::IAppExit {
    public:
        void InitSdk() override { PeloraBridge::InitSdk(); }
        void AppGameExit() override { PeloraBridge::AppGameExit(); }
    };

    HostInbox _inbox;
    ShellHooks _shellHooks;
    int _hook = 0;
};

} // namespace Pelora
