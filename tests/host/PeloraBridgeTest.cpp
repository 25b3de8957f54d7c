/*
 * Checks the bridge between game code and host platform from both sides, with a scripted platform
 * that records calls and sends messages back. Static facade calls go straight to the platform,
 * while its messages wait in the bridge until a frame delivers them. Tests therefore send first,
 * run a frame, and only then look at callbacks, toasts or the log. The last two follow a best
 * score and the shell's start and exit through the same route.
 */
#include "HostFixture.h"

#include "framework/GameApp.h"
#include "framework/StorageSnake.h"
#include "framework/ToastUtil.h"
#include "framework/UIToast.h"
#include "host/PeloraPlatScripted.h"
#include "host/PeloraScoreUploader.h"

#include <string>
#include <vector>

namespace {

using Pelora::PeloraBridge;
using Pelora::PeloraPlatScripted;

// Each test gets a bridge of its own around a scripted platform.
class PeloraBridgeTest : public testutil::HostFixture {
protected:
    void SetUp() override {
        HostFixture::SetUp();
        // Ownership of the platform passes on here; the fixture keeps only a plain pointer for
        // scripting and inspection.
        host = AddBridge(std::make_unique<PeloraPlatScripted>());
    }
    PeloraPlatScripted* host = nullptr;
};

// The expected list follows the order of the calls above it, so adding or moving a call means
// changing the list too.
TEST_F(PeloraBridgeTest, FacadeForwardsNamesArgumentsAndResults) {
    PeloraBridge::AnalysisLvlEnd(42, true);
    PeloraBridge::AnalysisLvlStart(7);
    PeloraBridge::AppShare("title", "msg");
    PeloraBridge::AdvertRewardBadgeCheck("Home", {"A", "B"});
    PeloraBridge::SocialRankUpload("board", 1234);
    PeloraBridge::PayBuyItem("coin03");
    // These set what the platform will answer, showing that results come back through the facade
    // and are not fixed in it.
    host->osVersion = 22;
    host->rankOpenResult = false;
    EXPECT_EQ(PeloraBridge::AppOSVersion(), 22);
    EXPECT_FALSE(PeloraBridge::SocialRankOpen("board"));

    const std::vector<std::pair<std::string, std::vector<std::string>>> expected = {
        {"AnalysisLog", {"Game", "LevelEnd", "", "42", "true"}},
        {"AnalysisLog", {"Game", "LevelStart", "", "7", "false"}},
        {"AppShare", {"title", "msg"}},
        {"AdvertRewardBadgeCheck", {"Home", "A", "B"}},
        {"SocialRankUpload", {"board", "1234"}},
        {"PayBuyItem", {"coin03"}},
        {"AppOSVersion", {}},
        {"SocialRankOpen", {"board"}},
    };
    // Stops the test on a length mismatch, before the loop could index past the recorded calls.
    ASSERT_EQ(host->Calls().size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(host->Calls()[i].name, expected[i].first) << i;
        EXPECT_EQ(host->Calls()[i].args, expected[i].second) << i;
    }
}

// The answer is queued as soon as the request is made, but the callback must not run while the
// caller is still inside its own call.
TEST_F(PeloraBridgeTest, AnswersArriveAtTheNextFrameNeverInsideTheCall) {
    host->QueueAnswer("AdvertRewardShow", "OnAdvertRewardOk");
    int ok = 0;
    PeloraBridge::AdvertRewardShow("Home", "VideoCoin", [&] { ++ok; }, nullptr);
    EXPECT_EQ(ok, 0);
    EXPECT_EQ(bridge->PendingMessages(), 1u);
    Frames(1);
    EXPECT_EQ(ok, 1);
    // Further frames must not deliver the same message again.
    Frames(2);
    EXPECT_EQ(ok, 1);
}

// Without this rule, a callback that keeps answering itself could hold a single frame forever.
TEST_F(PeloraBridgeTest, MessageSentByACallbackWaitsForTheFollowingFrame) {
    int oks = 0;
    PeloraBridge::AdvertRewardShow("Home", "VideoCoin", [&] {
        ++oks;
        host->Send("OnAdvertRewardClose");
    }, [&] { oks += 100; });
    // The reward callback adds 1 and the close callback 100, so 1 and then 101 show that each ran
    // once, in separate frames.
    host->Send("OnAdvertRewardOk");
    Frames(1);
    EXPECT_EQ(oks, 1);
    Frames(1);
    EXPECT_EQ(oks, 101);
}

// Both answers arrive in one frame; the first uses up the callback and the second finds none.
TEST_F(PeloraBridgeTest, InterstitialCallbackRunsOnceThenIsCleared) {
    host->Send("OnAdvertInterstitialOk"); // no request before: nothing to run
    Frames(1);
    int runs = 0;
    PeloraBridge::AdvertInterstitialShow("HomeResume", [&] { ++runs; });
    host->Send("OnAdvertInterstitialOk");
    host->Send("OnAdvertInterstitialOk");
    Frames(1);
    EXPECT_EQ(runs, 1);
}

// Unlike the interstitial's, these callbacks are not used up by an answer: two messages of each
// kind give two runs.
TEST_F(PeloraBridgeTest, RewardAndCloseCallbacksStayUntilTheNextRequestReplacesThem) {
    int ok1 = 0, close1 = 0, ok2 = 0;
    PeloraBridge::AdvertRewardShow("Revive", "Revive", [&] { ++ok1; }, [&] { ++close1; });
    for (const char* m : {"OnAdvertRewardOk", "OnAdvertRewardOk", "OnAdvertRewardClose", "OnAdvertRewardClose"})
        host->Send(m);
    Frames(1);
    EXPECT_EQ(ok1, 2);
    EXPECT_EQ(close1, 2);

    // The chest's request has no close callback: a close message now does nothing.
    PeloraBridge::AdvertRewardShow("OnlineChest", "Mul2", [&] { ++ok2; }, nullptr);
    host->Send("OnAdvertRewardClose");
    host->Send("OnAdvertRewardOk");
    Frames(1);
    // The new request replaced the pair as a whole, so its null removed the old close callback
    // instead of leaving it in place.
    EXPECT_EQ(close1, 2);
    EXPECT_EQ(ok1, 2);
    EXPECT_EQ(ok2, 1);
}

TEST_F(PeloraBridgeTest, InitAdvertCBClosesSplashAndResumeRequestsAnInterstitialEveryTime) {
    PeloraBridge::InitAdvertCB();
    // Access through at() throws if nothing was recorded, where plain indexing would be undefined.
    EXPECT_EQ(host->Calls().at(0).name, "AppSplashClose");
    host->Send("OnAppResumeFromHome");
    host->Send("OnAppResumeFromHome");
    Frames(1);
    // Two resumes in one frame give two requests, so the resume handler stays registered after it
    // has run.
    ASSERT_EQ(host->CountCalls("AdvertInterstitialShow"), 2);
    EXPECT_EQ(host->LastCall("AdvertInterstitialShow")->args, std::vector<std::string>{"HomeResume"});
}

TEST_F(PeloraBridgeTest, NoFillShowsTheToastTextExactly) {
    PeloraBridge::InitAdvertCB();
    host->Send("OnAdvertRewardNoFill");
    Frames(1);
    ASSERT_NE(Arvella::ToastUtil::Current(), nullptr);
    EXPECT_EQ(Arvella::ToastUtil::Current()->Label(),
              "Ads is not ready\xEF\xBC\x8C" "please try later or check your network.");
}

// The bad records cover text that is not JSON, an empty string, the wrong top-level type, and a
// product id that is absent, not a string, unknown or empty.
TEST_F(PeloraBridgeTest, BadPurchaseRecordsCreditNothingAndLogOneLine) {
    std::vector<std::string> paid;
    PeloraBridge::PaySuccessCB = [&](const std::string& t) { paid.push_back(t); };
    const char* bad[] = {"not json", "", "[\"coin01\"]", "{}", "{\"productId\": 5}", "{\"productId\": \"coin99\"}",
                         "{\"productId\": \"\"}"};
    for (const char* text : bad) {
        // A new capture for each record keeps the counts separate, and the frame has to run while
        // it is alive.
        engine::LogCapture log;
        host->Send("OnPaySuccess", text);
        Frames(1);
        EXPECT_EQ(log.Count("OnPaySuccess refused"), 1) << text;
        // The total is checked as well, so a refusal may not bring a second message with it.
        EXPECT_EQ(log.Lines().size(), 1u) << text;
    }
    EXPECT_TRUE(paid.empty());

    const std::string good = R"({"orderId":"x","productId":"coin01"})";
    host->Send("OnPaySuccess", good);
    Frames(1);
    // The callback receives the whole record as it was sent, including the order id, and not just
    // the product id.
    EXPECT_EQ(paid, std::vector<std::string>{good});
}

TEST_F(PeloraBridgeTest, UnknownMessagesAreLoggedAndIgnored) {
    engine::LogCapture log;
    host->Send("OnSomethingElse", "x");
    Frames(1);
    EXPECT_EQ(log.Count("unknown host message 'OnSomethingElse'"), 1);
}

TEST_F(PeloraBridgeTest, NewBestScoreReachesTheLeaderboard) {
    // The uploader lives on this test's stack, so it is unhooked below before it goes out of
    // scope; StorageSnake would otherwise keep a dangling pointer.
    Pelora::PeloraScoreUploader uploader("CgkIrvella_board01");
    Arvella::StorageSnake::SetScoreUploader(&uploader);
    Arvella::StorageSnake::SetMaxScore(500);
    Arvella::StorageSnake::SetMaxScore(300); // not a new best
    Arvella::StorageSnake::SetScoreUploader(nullptr);
    // 500 is a new best and is uploaded; 300 is below it and must not reach the platform.
    ASSERT_EQ(host->CountCalls("SocialRankUpload"), 1);
    EXPECT_EQ(host->LastCall("SocialRankUpload")->args, (std::vector<std::string>{"CgkIrvella_board01", "500"}));
}

// The SDK is started by the shell's first frame, not by creating the bridge.
TEST_F(PeloraBridgeTest, ShellStartsTheSdkAndExitCancelsTheToastThenClosesTheApp) {
    Frames(1); // the shell starts
    EXPECT_EQ(host->CountCalls("InitSdk"), 1);
    Arvella::ToastUtil::Show("bye");
    ASSERT_NE(Arvella::ToastUtil::Current(), nullptr);
    app->ExitGame();
    // No frame runs after the exit, so the toast must be gone by the time ExitGame returns.
    EXPECT_EQ(Arvella::ToastUtil::Current(), nullptr);
    EXPECT_EQ(host->CountCalls("AppGameExit"), 1);
}

} // namespace
