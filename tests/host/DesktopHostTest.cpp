/*
 * Drives the desktop host through the static calls of PeloraBridge, as the game does, and checks
 * the panels it opens, the callbacks it sends and the scores it stores. The fixture installs a
 * host on a temporary data folder, gets the splash out of the way and stops scaled time, so a test
 * begins with no panel in its way. Tests then find nodes by path under the top panel, press their
 * buttons and run frames, because an answer to the game is delivered at a later frame and not
 * inside the press. The splash test at the end builds its own scene, since the fixture has already
 * closed the splash.
 */
#include "HostFixture.h"

#include "framework/StorageSnake.h"

#include "engine/core/Time.h"
#include "engine/device/Device.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "TempDir.h"
#include "host/DesktopLeaderboard.h"
#include "host/PeloraPlatDesktop.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using Pelora::DesktopHostOptions;
using Pelora::DesktopPanelKind;
using Pelora::PeloraBridge;
using Pelora::PeloraPlatDesktop;

class DesktopHostTest : public testutil::HostFixture {
protected:
    void SetUp() override {
        // The base fixture comes first, since the bridge and the frames run below rest on what it
        // sets up.
        HostFixture::SetUp();
        dir = tempDir.Path(); // unique to this run
        DesktopHostOptions options;
        options.dataDir = dir;
        options.player = "Ana";
        host = AddBridge(std::make_unique<PeloraPlatDesktop>(options));
        // Closing the splash takes some frames; the last test finds its node gone after 20 frames
        // of 0.05 s, so one second is enough here too.
        PeloraBridge::AppSplashClose();
        Run(1.0f);
        engine::Time::SetTimeScale(0.0f); // the host runs on unscaled time, like the dialogs
    }

    // Null when no panel is open. It is looked up anew at each call, because closing a panel
    // changes which one is on top.
    engine::Node* Top() const { return host->TopPanel() ? &host->TopPanel()->GetNode() : nullptr; }
    // The path is relative to the top panel's node and must name a node with a Button, which is
    // not checked. A failed ASSERT leaves only this helper: the calling test goes on.
    void Press(const std::string& path) {
        ASSERT_NE(Top(), nullptr);
        engine::Node* n = Top()->Find(path);
        ASSERT_NE(n, nullptr) << path;
        n->GetComponent<engine::Button>()->Press();
    }
    std::string TextAt(const std::string& path) const {
        engine::Node* n = Top() ? Top()->Find(path) : nullptr;
        return n && n->GetComponent<engine::Text>() ? n->GetComponent<engine::Text>()->text : "<none>";
    }

    // Every text of the top panel, in one string.
    std::string AllTexts() const {
        // Walks the tree with its own stack, so the texts do not come in reading order and the
        // result is good only for searching. The line break keeps two neighbouring texts from
        // forming a match together. With no panel the string is empty and a "not found" check
        // would pass by itself, so tests assert the panel first.
        std::string all;
        std::vector<const engine::Node*> todo;
        if (Top()) todo.push_back(Top());
        while (!todo.empty()) {
            const engine::Node* n = todo.back();
            todo.pop_back();
            if (const auto* t = n->GetComponent<engine::Text>()) all += t->text + "\n";
            for (size_t i = 0; i < n->ChildCount(); ++i) todo.push_back(n->Child(i));
        }
        return all;
    }

    testutil::TempDir tempDir;
    std::filesystem::path dir;
    // Not owned: the object went to AddBridge as a unique_ptr, and this pointer is for the calls
    // that the bridge does not offer.
    PeloraPlatDesktop* host = nullptr;
};

// One counter for each way a rewarded video can end. The callbacks hold references to it, so it
// has to outlive the frames that deliver them.
struct RewardCounts {
    int ok = 0, close = 0, noFill = 0;
};

TEST_F(DesktopHostTest, RewardedVideoWatchedToTheEndRewardsOnce) {
    RewardCounts n;
    PeloraBridge::AdvertRewardNoFill = [&] { ++n.noFill; };
    PeloraBridge::AdvertRewardShow("Home", "VideoCoin", [&] { ++n.ok; }, [&] { ++n.close; });
    ASSERT_NE(host->TopPanel(), nullptr);
    EXPECT_EQ(host->TopPanel()->kind, DesktopPanelKind::Reward);
    EXPECT_EQ(TextAt("Card/Countdown"), "Reward in 5 s");
    // Plain words for the player: what the panel stands for, no names from the code.
    EXPECT_EQ(TextAt("Card/Note"), "On a phone a short video plays here. On this computer, this wait stands in for it.");
    EXPECT_EQ(AllTexts().find("VideoCoin"), std::string::npos) << AllTexts();
    EXPECT_EQ(AllTexts().find("placement"), std::string::npos) << AllTexts();
    // 4.5 s is still inside the 5 s countdown; the next 0.6 s brings it to 5.1 s, and one more
    // frame leaves room for the delivery.
    Run(4.5f);
    EXPECT_EQ(n.ok, 0);
    Run(0.6f);
    Frames(1);
    EXPECT_EQ(n.ok, 1);
    // The counters only go up, so a sum of zero means that neither of them was called.
    EXPECT_EQ(n.close + n.noFill, 0);
    EXPECT_EQ(host->TopPanel(), nullptr);
    // Longer than a whole countdown, so a reward that repeated would show up here.
    Run(6.0f);
    EXPECT_EQ(n.ok, 1);
}

TEST_F(DesktopHostTest, RewardedVideoClosedEarlyOrByBackKeyReportsClose) {
    for (bool byBackKey : {false, true}) {
        // New counters for each way of closing, so the second pass does not see the first one's
        // calls.
        RewardCounts n;
        PeloraBridge::AdvertRewardShow("Revive", "Revive", [&] { ++n.ok; }, [&] { ++n.close; });
        Run(2.0f);
        if (byBackKey)
            EXPECT_TRUE(engine::EventSystem::Current()->BackKey());
        else
            Press("Card/BtnClose");
        EXPECT_EQ(n.close, 0) << "delivered at the next frame";
        // With the 2 s before the close this makes 8 s, past the 5 s countdown: a closed video
        // must not pay out later either.
        Run(6.0f);
        EXPECT_EQ(n.close, 1) << byBackKey;
        EXPECT_EQ(n.ok, 0) << byBackKey;
        EXPECT_EQ(host->TopPanel(), nullptr);
    }
}

TEST_F(DesktopHostTest, NoFillSettingAnswersNoFillWithoutAPanel) {
    host->SetRewardNoFill(true);
    RewardCounts n;
    // No-fill is a callback set on the bridge itself, while the reward and close callbacks go with
    // each show call.
    PeloraBridge::AdvertRewardNoFill = [&] { ++n.noFill; };
    PeloraBridge::AdvertRewardShow("Home", "VideoCoin", [&] { ++n.ok; }, [&] { ++n.close; });
    EXPECT_EQ(host->TopPanel(), nullptr);
    EXPECT_FALSE(PeloraBridge::AdvertRewardIsReady("Home"));
    Run(6.0f);
    EXPECT_EQ(n.noFill, 1);
    EXPECT_EQ(n.ok + n.close, 0);
}

TEST_F(DesktopHostTest, InterstitialClosesWithItsButton) {
    int done = 0;
    PeloraBridge::AdvertInterstitialShow("HomeResume", [&] { ++done; });
    ASSERT_NE(host->TopPanel(), nullptr);
    EXPECT_EQ(host->TopPanel()->kind, DesktopPanelKind::Interstitial);
    EXPECT_EQ(TextAt("Card/Note"), "On a phone an advert shows here. On this computer, close it to go on.");
    EXPECT_EQ(AllTexts().find("HomeResume"), std::string::npos) << AllTexts();
    // Unlike the rewarded video, this panel has no end of its own: waiting neither closes it nor
    // calls back.
    Run(3.0f);
    EXPECT_EQ(done, 0);
    Press("Card/BtnClose");
    Frames(1);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(host->TopPanel(), nullptr);
}

TEST_F(DesktopHostTest, PurchaseAsksForConfirmationThenSendsTheRecord) {
    std::vector<std::string> paid;
    PeloraBridge::PaySuccessCB = [&](const std::string& t) { paid.push_back(t); };

    PeloraBridge::PayBuyItem("coin07");
    EXPECT_EQ(TextAt("Card/Product"), "125,000 Coins");
    EXPECT_EQ(TextAt("Card/Price"), "US$ 99.99");
    Press("Card/BtnCancel");
    // A purchase record would arrive some frames after the press, so an empty list means something
    // only after a few frames.
    Frames(3);
    EXPECT_TRUE(paid.empty());

    PeloraBridge::PayBuyItem("noad");
    Press("Card/BtnBuy");
    Frames(1);
    // An ASSERT, because the next line reads the first element.
    ASSERT_EQ(paid.size(), 1u);
    EXPECT_EQ(nlohmann::json::parse(paid[0]).at("productId"), "noad");

    // A product the host does not know is refused at once, without a panel to confirm.
    EXPECT_FALSE(host->PayBuyItem("gold"));
    EXPECT_EQ(host->TopPanel(), nullptr);
}

TEST_F(DesktopHostTest, LeaderboardKeepsScoresInTheDataFolderAndShowsTopTen) {
    for (int s : {100, 900, 300}) PeloraBridge::SocialRankUpload("b", s);
    PeloraBridge::SocialRankUpload("b", 900); // the same score again adds no row
    {
        // A second board on the same file, while the host has its own open: the panel below must
        // show rows written from here. The block closes it before the panel opens.
        Pelora::DesktopLeaderboard other(dir / Pelora::DesktopLeaderboard::FileName);
        // A name with a quote and SQL in it has to be kept as plain text; it is read back below,
        // and the other rows must still be there.
        const std::string hostile = "Bo'); DROP TABLE rank_scores;--";
        // Bot1 to Bot7 get 160 to 220, the odd name 150 and Bot8 1000. With Ana's 900, 300 and 100
        // that makes 12 rows: 1000, 900, 300, the seven bots, 150 at index 10 and 100 at index 11.
        for (int i = 0; i < 9; ++i) other.Upload("b", i == 0 ? hostile : "Bot" + std::to_string(i), i == 8 ? 1000 : 150 + 10 * i, i);
        // Another board's id: its 5000 must neither count among the 12 rows nor take the first
        // place.
        other.Upload("elsewhere", "Zed", 5000, 0);
        ASSERT_EQ(other.Top("b", 20).size(), 12u);
        EXPECT_EQ(other.Top("b", 20).back().player, "Ana");
        EXPECT_EQ(other.Top("b", 20)[11].score, 100);
        EXPECT_EQ(other.Top("b", 20)[10].player, hostile);
    }
    EXPECT_TRUE(PeloraBridge::SocialRankOpen("b"));
    EXPECT_EQ(host->TopPanel()->kind, DesktopPanelKind::Leaderboard);
    EXPECT_EQ(TextAt("Card/Rows/Row1/Score"), "1,000");
    EXPECT_EQ(TextAt("Card/Rows/Row1/Name"), "Bot8");
    EXPECT_NE(Top()->Find("Card/Rows/Row10"), nullptr);
    EXPECT_EQ(Top()->Find("Card/Rows/Row11"), nullptr);
    int place = 0;
    ASSERT_TRUE(host->Leaderboard().Best("b", "Ana", &place));
    EXPECT_EQ(place, 2); // 900 is second to 1000
    EXPECT_EQ(TextAt("Card/Best"), "Your best: 900   (#2)");
    Press("Card/BtnOk");
    EXPECT_EQ(host->TopPanel(), nullptr);
}

// Rating needs an app store: the panel says so rather than thanking for a rating never given.
TEST_F(DesktopHostTest, RatingSaysItIsNotAvailableAndShareThanks) {
    PeloraBridge::AppStar();
    ASSERT_NE(host->TopPanel(), nullptr);
    EXPECT_EQ(host->TopPanel()->kind, DesktopPanelKind::Thanks);
    EXPECT_EQ(TextAt("Card/Body"), "Rating is not available on this platform.");
    EXPECT_EQ(AllTexts().find("Thank"), std::string::npos) << AllTexts();
    Press("Card/BtnOk");
    // No clip share is set on this host, so sharing opens the thanks panel with the shared text as
    // its body.
    PeloraBridge::AppShare("Arvella", "My best is 900!");
    EXPECT_EQ(TextAt("Card/Body"), "My best is 900!");
    EXPECT_TRUE(engine::EventSystem::Current()->BackKey());
    EXPECT_EQ(host->TopPanel(), nullptr);
}

TEST_F(DesktopHostTest, TheLeaderboardNamesThePlayerByTheChosenNickname) {
    // The name is taken at the moment of the upload: this row stays under "Ana" after the rename,
    // and only the next one goes under the nickname.
    PeloraBridge::SocialRankUpload("b", 100);
    Arvella::StorageSnake::SetNick("春夏秋冬");
    PeloraBridge::SocialRankUpload("b", 200);
    ASSERT_TRUE(host->Leaderboard().Best("b", "Ana").has_value()) << "before the rename: the host's name";
    EXPECT_EQ(host->Leaderboard().Best("b", "Ana")->score, 100);
    ASSERT_TRUE(host->Leaderboard().Best("b", "春夏秋冬").has_value());
    EXPECT_EQ(host->Leaderboard().Best("b", "春夏秋冬")->score, 200);
}

// Takes a reference, so callers dereference what Find gave them: a wrong path crashes here instead
// of failing a check.
engine::UIRect WorldRect(engine::Node& n) { return engine::RectTransform::Of(n)->GetWorldRect(); }

// Touching edges count as inside, and the slack absorbs rounding: an edge 0.005 beyond the outer
// one passes, 0.02 does not.
bool Inside(const engine::UIRect& inner, const engine::UIRect& outer) {
    const float slack = 0.01f;
    return inner.min.x >= outer.min.x - slack && inner.min.y >= outer.min.y - slack &&
           inner.max.x <= outer.max.x + slack && inner.max.y <= outer.max.y + slack;
}

// The advert stand-ins name themselves in a small heading centred at the top of the card, clear
// of the close cross (it sat left of the middle, neither centred nor at the edge).
TEST_F(DesktopHostTest, TheAdvertStandInsCentreTheirHeadingClearOfTheCross) {
    PeloraBridge::AdvertRewardShow("Home", "VideoCoin", nullptr, nullptr);
    // Opened second, so it lies on top of the reward panel and is checked first; closing it
    // uncovers the other. Neither has a callback, so closing must also work with none to call.
    PeloraBridge::AdvertInterstitialShow("HomeResume", nullptr);
    for (const DesktopPanelKind kind : {DesktopPanelKind::Interstitial, DesktopPanelKind::Reward}) {
        ASSERT_NE(host->TopPanel(), nullptr);
        ASSERT_EQ(host->TopPanel()->kind, kind);
        SCOPED_TRACE(TextAt("Card/Tag"));
        const engine::UIRect card = WorldRect(*Top()->Find("Card")), tag = WorldRect(*Top()->Find("Card/Tag")),
                             cross = WorldRect(*Top()->Find("Card/BtnClose"));
        EXPECT_NEAR(tag.Center().x, card.Center().x, 0.5f);
        EXPECT_TRUE(Inside(tag, card));
        EXPECT_TRUE(tag.max.x < cross.min.x) << "clear of the cross";
        EXPECT_NEAR(tag.Center().y, cross.Center().y, 4.0f) << "level with the cross";
        Press("Card/BtnClose");
        Frames(1);
    }
    EXPECT_EQ(host->TopPanel(), nullptr);
}

// A full board keeps its rows apart from the close cross above (the first row touched it) and
// from the player's best below.
TEST_F(DesktopHostTest, AFullLeaderboardKeepsItsRowsClearOfTheCrossAndTheBestLine) {
    // Scores from 1,000 to 12,000 give two rows more than the panel shows, so all ten places are
    // filled and Row10 is the lowest, with 3,000.
    for (int i = 0; i < 12; ++i) host->Leaderboard().Upload("b", "P" + std::to_string(i), 1000 * (i + 1), 1);
    PeloraBridge::SocialRankOpen("b");
    ASSERT_NE(Top(), nullptr);
    ASSERT_EQ(host->TopPanel()->kind, DesktopPanelKind::Leaderboard);
    ASSERT_NE(Top()->Find("Card/Rows/Row10"), nullptr);
    const engine::UIRect cross = WorldRect(*Top()->Find("Card/BtnClose"));
    const engine::UIRect first = WorldRect(*Top()->Find("Card/Rows/Row1")), last = WorldRect(*Top()->Find("Card/Rows/Row10"));
    const engine::UIRect best = WorldRect(*Top()->Find("Card/Best")), card = WorldRect(*Top()->Find("Card"));
    // y grows upwards: the top edge of the first row has to lie at least 8 units below the bottom
    // edge of the cross.
    EXPECT_LE(first.max.y, cross.min.y - 8.0f) << "a gap under the cross";
    EXPECT_LE(best.max.y, last.min.y - 8.0f) << "a gap above the best line";
    EXPECT_TRUE(Inside(first, card) && Inside(last, card));
}

// The panels' canvas holds the whole 720 x 1280 layout on a window that changed shape after the
// host started: the canvas kept the fit it was made with for the splash, so a window made
// narrower lost the panels' sides, and one started narrow and then widened showed "Quit
// Arvella?" several times too large, running off the screen.
TEST_F(DesktopHostTest, PanelsFitAWindowThatChangedShapeSinceTheSplash) {
    // The screen size is shared by the whole process. A destructor puts it back even when an
    // ASSERT leaves the test early, so later tests keep the default.
    struct Restore {
        ~Restore() { engine::Device::SetScreenSize(engine::Device::DefaultScreenWidth, engine::Device::DefaultScreenHeight); }
    } restore;
    // One host goes through all the shapes in turn, so each panel opens after a change. Both
    // directions matter: fitted by height alone, 450 x 1000 would hold only 576 of the 720 units
    // across, and fitted by width alone, 2560 x 1080 would hold about 304 of the 1280 units down.
    const std::pair<int, int> sizes[] = {{1280, 720}, {450, 1000}, {2560, 1080}, {1080, 2340}, {720, 1280}};
    for (const auto& [width, height] : sizes) {
        SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
        engine::Device::SetScreenSize(width, height);
        Frames(1);
        PeloraBridge::AppGameExit();
        ASSERT_NE(Top(), nullptr);
        ASSERT_EQ(host->TopPanel()->kind, DesktopPanelKind::Quit);
        // The panel's parent spans the canvas, so its rectangle is the visible area in layout
        // units.
        const engine::UIRect screen = WorldRect(*Top()->Parent());
        EXPECT_GE(screen.Width(), 720.0f - 0.5f);
        EXPECT_GE(screen.Height(), 1280.0f - 0.5f);
        EXPECT_TRUE(Inside(WorldRect(*Top()->Find("Card")), screen));
        Press("Card/BtnStay");
        Frames(1);
        EXPECT_EQ(host->TopPanel(), nullptr);
    }
}

TEST_F(DesktopHostTest, ExitOsVersionAndLogLines) {
    bool exited = false;
    host->SetExitHandler([&] { exited = true; });
    // Has to exist before the calls below, whose log lines are searched at the end.
    engine::LogCapture log;
    PeloraBridge::InitSdk();
    PeloraBridge::AnalysisLvlEnd(42, true);
    PeloraBridge::AppGameExit();
    ASSERT_NE(host->TopPanel(), nullptr);
    EXPECT_EQ(host->TopPanel()->kind, DesktopPanelKind::Quit) << "the host asks first";
    EXPECT_FALSE(exited);
    // Confirms directly instead of pressing the panel's button; only this runs the exit handler,
    // not the request to exit.
    host->ConfirmExit();
    EXPECT_TRUE(exited);
    EXPECT_TRUE(host->ExitRequested());
    EXPECT_TRUE(log.Contains("InitSdk"));
    EXPECT_TRUE(log.Contains("category='Game' action='LevelEnd' label='' value=42 isPass=true"));
    EXPECT_EQ(PeloraBridge::AppOSVersion(), 34);
}

TEST(DesktopHostSplashTest, SplashShowsFromStartUntilTheGameClosesIt) {
    engine::Scene scene;
    // Declared after the scene, so it is destroyed before the scene is.
    PeloraPlatDesktop host;
    EXPECT_TRUE(host.SplashShowing());
    // 1.5 s of frames: the splash does not time out by itself but waits for the game.
    for (int i = 0; i < 30; ++i) scene.Frame(0.05f);
    EXPECT_TRUE(host.SplashShowing());
    host.AppSplashClose();
    EXPECT_FALSE(host.SplashShowing());
    // The showing flag drops at once, but the node is only required to be gone after this further
    // second.
    for (int i = 0; i < 20; ++i) scene.Frame(0.05f);
    EXPECT_EQ(scene.FindNode("HostSplash"), nullptr);
}

} // namespace
