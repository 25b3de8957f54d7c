// Real frames of the dialog layer, a toast and every desktop-host panel over a small home
// screen, drawn offscreen with the software renderer at the reference size. Each check
// compares the frame with the bare backdrop. With ARVELLA_SCREENSHOT_DIR set, every frame
// is also written there as a PNG for a person to look at.
#include "framework/dialog/DialogFixture.h"

#include "engine/platform/SdlRenderer.h"
#include "engine/platform/SdlWindow.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/ToastUtil.h"
#include "host/HostUi.h"
#include "host/PeloraBridge.h"
#include "host/PeloraPlatDesktop.h"

#include <SDL.h>

#include "LeakChecks.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>

namespace {

using Pelora::HostUi;
using Pelora::PeloraBridge;
namespace Colors = Pelora::HostColors;

constexpr int kW = 720, kH = 1280;
constexpr glm::vec2 kCenter{0.5f, 0.5f};

// A dialog as the game's dialogs are made: a cream card with a title, a line of text and
// two buttons, closed by the cross or by a tap outside.
class ReviveSample : public Arvella::UIDialog {
public:
    void Build() {
        engine::Node& n = GetNode();
        engine::RectTransform::Of(n)->SetAnchor(kCenter, {600.0f, 640.0f});
        HostUi::Picture(&n, "ui/panel");
        engine::Node* title = HostUi::Rect(&n, "Title", {0.5f, 1.0f}, {480.0f, 70.0f}, {0.0f, -62.0f});
        HostUi::Label(title, "Continue?", 44.0f, Colors::Ink, true);
        engine::Node* rays = HostUi::Rect(&n, "Rays", kCenter, {300.0f, 300.0f}, {0.0f, 70.0f});
        HostUi::Picture(rays, "ui/rays", glm::vec4(1.0f, 0.8f, 0.3f, 0.5f));
        engine::Node* coin = HostUi::Rect(&n, "Coin", kCenter, {140.0f, 140.0f}, {0.0f, 70.0f});
        HostUi::Picture(coin, "ui/icons/coin");
        engine::Node* body = HostUi::Rect(&n, "Body", kCenter, {540.0f, 80.0f}, {0.0f, -70.0f});
        HostUi::Label(body, "Spend 100 coins to revive your snake.", 26.0f, Colors::InkSoft);
        HostUi::TextButton(&n, "BtnNo", "ui/button_grey", "No thanks", {0.5f, 0.0f}, {240.0f, 92.0f},
                           {-135.0f, 80.0f}, [this] { Dismiss(); });
        HostUi::TextButton(&n, "BtnRevive", "ui/button_green", "Revive", {0.5f, 0.0f}, {240.0f, 92.0f},
                           {135.0f, 80.0f}, [this] { Dismiss(); });
        HostUi::IconButton(&n, "BtnClose", "ui/icons/close", {1.0f, 1.0f}, {80.0f, 80.0f}, {-50.0f, -50.0f},
                           [this] { Dismiss(); });
        CanceledOnTouchOutside = true;
    }
};

class ScreenshotTest : public testutil::DialogFixture {
protected:
    static void SetUpTestSuite() {
        testutil::PauseLeakChecks();
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
        window = std::make_unique<engine::SdlWindow>();
        engine::WindowOptions o;
        o.width = kW;
        o.height = kH;
        o.vsync = false;
        o.hidden = true;
        ASSERT_TRUE(window->Open(o));
        auto& library = engine::SpriteLibrary::Current();
        if (library.Count() == 0) library.Load(engine::SpriteLibrary::ResolveAssetDir({}, ARVELLA_ASSET_DIR));
    }
    static void TearDownTestSuite() {
        window.reset();
        testutil::ResumeLeakChecks();
    }

    void SetUp() override {
        ASSERT_TRUE(window && window->IsOpen());
        DialogFixture::SetUp();
        renderer = std::make_unique<engine::SdlRenderer>(window->Renderer());
        BuildHome();
        act = NewActivity("Home");
        backdrop = Draw("");
    }
    void TearDown() override {
        DialogFixture::TearDown();
        renderer.reset();
    }

    // The home screen behind everything: the arena pattern, the coin counter and a play button.
    void BuildHome() {
        engine::Node* home = HostUi::Stretch(canvas, "HomeScreen");
        home->SetSiblingIndex(0);
        HostUi::Picture(home, "", Colors::Night);
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 3; ++x) {
                engine::Node* tile = HostUi::Rect(home, "Tile", {0.0f, 1.0f}, {256.0f, 256.0f},
                                                  {256.0f * x, -256.0f * y});
                HostUi::Picture(tile, "arena/bg0");
            }
        engine::Node* bar = HostUi::Rect(home, "CoinBar", {0.0f, 1.0f}, {250.0f, 76.0f}, {28.0f, -32.0f});
        HostUi::Picture(bar, "ui/panel_dark");
        engine::Node* coin = HostUi::Rect(bar, "Coin", {0.0f, 0.5f}, {64.0f, 64.0f}, {10.0f, 0.0f});
        HostUi::Picture(coin, "ui/icons/coin");
        engine::Node* count = HostUi::Rect(bar, "Count", kCenter, {150.0f, 60.0f}, {30.0f, 0.0f});
        HostUi::Label(count, "2,480", 32.0f, Colors::White, true);
        engine::Node* title = HostUi::Rect(home, "Title", kCenter, {640.0f, 130.0f}, {0.0f, 300.0f});
        auto* t = HostUi::Label(title, "Arvella", 96.0f, Colors::White, true);
        t->outlineColor = Colors::Ink;
        t->outlineWidth = 4.0f;
        HostUi::TextButton(home, "BtnPlay", "ui/button_green", "Play", kCenter, {360.0f, 120.0f}, {0.0f, -260.0f},
                           nullptr);
    }

    // Draws a frame, writes it as `name`.png when asked to, and returns its pixels.
    std::vector<uint32_t> Draw(const std::string& name) {
        renderer->Render(*scene);
        std::vector<uint32_t> px(static_cast<size_t>(kW * kH), 0u);
        EXPECT_EQ(SDL_RenderReadPixels(window->Renderer(), nullptr, SDL_PIXELFORMAT_ARGB8888, px.data(), kW * 4), 0);
        const char* dir = std::getenv("ARVELLA_SCREENSHOT_DIR");
        if (dir && *dir && !name.empty()) renderer->SaveScreenshot(std::filesystem::path(dir) / (name + ".png"));
        return px;
    }
    static int Luma(uint32_t p) { return (((p >> 16) & 0xFF) * 3 + ((p >> 8) & 0xFF) * 6 + (p & 0xFF)) / 10; }
    // Mean brightness of a region (screen pixels, origin top-left).
    static float Mean(const std::vector<uint32_t>& px, int x0, int y0, int x1, int y1) {
        double sum = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) sum += Luma(px[static_cast<size_t>(y * kW + x)]);
        return static_cast<float>(sum / ((x1 - x0) * (y1 - y0)));
    }
    // Mean brightness change against the bare backdrop over a region.
    float Change(const std::vector<uint32_t>& px, int x0, int y0, int x1, int y1) const {
        double sum = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const size_t i = static_cast<size_t>(y * kW + x);
                sum += std::abs(Luma(px[i]) - Luma(backdrop[i]));
            }
        return static_cast<float>(sum / ((x1 - x0) * (y1 - y0)));
    }
    // The frame dims the screen's bottom corner and draws its card over the rows y0..y1.
    void ExpectOverlayCard(const std::vector<uint32_t>& px, int cardY0, int cardY1) {
        EXPECT_LT(Mean(px, 0, 1150, 100, 1280), 0.6f * Mean(backdrop, 0, 1150, 100, 1280));
        EXPECT_GT(Change(px, 200, cardY0, 520, cardY1), 25.0f);
    }

    Pelora::PeloraPlatDesktop* AddDesktopHost() {
        Pelora::DesktopHostOptions options;
        options.player = "Ana";
        options.rewardSeconds = 5.0f;
        auto plat = std::make_unique<Pelora::PeloraPlatDesktop>(options);
        auto* raw = plat.get();
        scene->CreateNode(PeloraBridge::NodeName)->AddComponent<PeloraBridge>(std::move(plat));
        return raw;
    }

    static inline std::unique_ptr<engine::SdlWindow> window;
    std::unique_ptr<engine::SdlRenderer> renderer;
    testutil::TestActivity* act = nullptr;
    std::vector<uint32_t> backdrop;
};

TEST_F(ScreenshotTest, DialogOverTheDimmedScreen) {
    engine::Node* node = scene->CreateNode("ReviveDlg", canvas);
    auto* dlg = node->AddComponent<ReviveSample>();
    dlg->Build();
    dlg->Show(act);
    Run(0.15f); // mid-entrance: popping in, veil on its way
    Draw("dialog_entering");
    Run(0.5f);
    const auto px = Draw("dialog");
    ExpectOverlayCard(px, 420, 560);
    // The veil covers the coin counter too: far darker than on the bare screen.
    EXPECT_LT(Mean(px, 28, 32, 278, 108), 0.5f * Mean(backdrop, 28, 32, 278, 108));
}

TEST_F(ScreenshotTest, Toast) {
    Arvella::ToastUtil::Show(PeloraBridge::NoFillToast);
    Run(0.6f);
    const auto px = Draw("toast");
    // The toast sits 280 units below the centre, a dark pill with white letters.
    EXPECT_GT(Change(px, 60, 880, 660, 960), 15.0f);
    EXPECT_NEAR(Mean(px, 0, 0, 720, 200), Mean(backdrop, 0, 0, 720, 200), 1.0f); // nothing else changed
}

TEST_F(ScreenshotTest, DesktopHostPanels) {
    Pelora::PeloraPlatDesktop* host = AddDesktopHost();
    Run(0.2f);
    const auto splash = Draw("host_splash");
    EXPECT_GT(Change(splash, 28, 32, 278, 108), 10.0f); // the coin bar is covered
    EXPECT_GT(Change(splash, 200, 700, 520, 780), 25.0f); // the title
    PeloraBridge::AppSplashClose();
    Run(1.0f);

    PeloraBridge::AdvertRewardShow("Revive", "Revive", nullptr, nullptr);
    Run(2.0f);
    ExpectOverlayCard(Draw("host_reward"), 300, 420);
    host->TopPanel()->onBack();

    PeloraBridge::AdvertInterstitialShow("HomeResume", nullptr);
    Run(0.1f);
    ExpectOverlayCard(Draw("host_interstitial"), 300, 420);
    host->TopPanel()->onBack();

    PeloraBridge::PayBuyItem("coin03");
    Run(0.1f);
    ExpectOverlayCard(Draw("host_purchase"), 560, 640);
    host->TopPanel()->onBack();

    const char* board = "CgkIrvella_board01";
    const std::pair<const char*, int> scores[] = {{"Mira", 48210}, {"Ana", 31750}, {"Tobi", 29040}, {"Kai", 18800},
                                                  {"Lena", 15230}, {"Jun", 9400},  {"Ana", 8800},   {"Rosa", 6120},
                                                  {"Omar", 4410},  {"Ivo", 3900},  {"Pia", 1200}};
    for (const auto& [who, score] : scores) host->Leaderboard().Upload(board, who, score, 1);
    PeloraBridge::SocialRankOpen(board);
    Run(0.1f);
    ExpectOverlayCard(Draw("host_leaderboard"), 300, 420);
    host->TopPanel()->onBack();

    PeloraBridge::AppStar();
    Run(0.1f);
    ExpectOverlayCard(Draw("host_thanks_star"), 560, 640);
    host->TopPanel()->onBack();

    PeloraBridge::AppShare("Arvella", "My best is 31,750!");
    Run(0.1f);
    ExpectOverlayCard(Draw("host_thanks_share"), 560, 640);
    host->TopPanel()->onBack();
    Run(0.1f);
    EXPECT_EQ(host->TopPanel(), nullptr);
}

} // namespace
