// The match HUD's pieces keep clear of each other on phone, tablet and desktop screens.
#include "GameFixture.h"

#include "engine/device/Device.h"
#include "engine/ui/RectTransform.h"
#include "frontend/UIHome.h"
#include "match/SnakeGame.h"

#include <string>
#include <utility>

namespace {

class HudLayoutTest : public testutil::GameFixture {
protected:
    // The screen size is static state of Device, so it is put back here or later tests would
    // inherit the last size tried.
    void TearDown() override {
        engine::Device::SetScreenSize(engine::Device::DefaultScreenWidth, engine::Device::DefaultScreenHeight);
        GameFixture::TearDown();
    }
    // The node is looked up and measured on every call, so the result follows a resize; a path
    // with no node gives a default rectangle.
    engine::UIRect RectOf(const std::string& path) const {
        engine::Node* n = Find(path);
        return n ? engine::RectTransform::Of(*n)->GetWorldRect() : engine::UIRect{};
    }
};

// The comparisons are strict, so boxes that only touch do not overlap: x ranges 0 to 10 and 10 to
// 20 fail on 10 < 10.
bool Overlap(const engine::UIRect& a, const engine::UIRect& b) {
    return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

} // namespace

TEST_F(HudLayoutTest, TheClockKeepsClearOfTheBoardTheMinimapAndTheBackButton) {
    w.home->OnBtnTiming();
    Run(0.5f);
    ASSERT_TRUE(Shown("MatchHud/Timing"));
    const std::pair<int, int> sizes[] = {{720, 1280}, {1080, 2340}, {1536, 2048}, {1280, 720}};
    for (const auto& [width, height] : sizes) {
        SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
        engine::Device::SetScreenSize(width, height);
        // A frame has to pass for the layout to take up the new size before the rectangles are
        // read.
        Frames(1);
        const engine::UIRect screen = RectOf("MatchHud");
        const engine::UIRect clock = RectOf("MatchHud/Timing");
        for (const char* other : {"MatchHud/TopPlayers", "MatchHud/MinMap", "MatchHud/BtnBack"})
            EXPECT_FALSE(Overlap(clock, RectOf(other))) << other;
        EXPECT_TRUE(screen.Contains(clock.min) && screen.Contains(clock.max)) << "on the screen";
    }
}
