#include "engine/platform/WindowPlacement.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

namespace {

using engine::WindowPlacement;
using engine::WindowRect;

TEST(WindowPlacementTest, TheFirstWindowIsLandscapeSixteenByNineFittedAndCentred) {
    struct Case {
        WindowRect usable;
        WindowRect window;
    };
    const Case cases[] = {
        {{0, 0, 1920, 1040}, {320, 160, 1280, 720}},      // a full HD screen with a panel: 1280 x 720
        {{0, 0, 2560, 1400}, {640, 340, 1280, 720}},      // larger screens too
        {{0, 24, 1366, 744}, {88, 62, 1189, 668}},        // too small: the largest within 90 %
        {{0, 0, 1280, 1024}, {64, 188, 1152, 648}},       // as wide as 1280: 90 % of the width
        {{1920, 0, 1080, 1920}, {1974, 687, 972, 546}},   // a portrait display, right of the first
    };
    for (const Case& c : cases) {
        const WindowRect w = WindowPlacement::FirstWindow(c.usable);
        EXPECT_EQ(w, c.window) << c.usable.w << "x" << c.usable.h << " gives " << w.x << "," << w.y << " " << w.w
                               << "x" << w.h;
        EXPECT_NEAR(static_cast<double>(w.w) / w.h, 16.0 / 9.0, 0.01);
        EXPECT_LE(w.w, c.usable.w * 9 / 10 + 1);
        EXPECT_LE(w.h, c.usable.h * 9 / 10 + 1);
    }
}

TEST(WindowPlacementTest, APositionOffEveryDisplayIsNotRestored) {
    const std::vector<WindowRect> displays = {{0, 0, 1920, 1080}, {1920, 0, 1280, 1024}};
    const WindowRect usable{0, 0, 1920, 1040};
    struct Case {
        const char* what;
        WindowRect kept;
        bool restored;
    };
    const Case cases[] = {
        {"on the first display", {100, 80, 1000, 600}, true},
        {"on the second display", {2000, 100, 800, 600}, true},
        {"left of every display", {-1500, 100, 800, 600}, false},
        {"mostly off the left edge, its title bar still there", {-700, 100, 800, 600}, true},
        {"above the top: no title bar to grab", {100, -300, 800, 600}, false},
        {"below the bottom", {100, 1200, 800, 600}, false},
        {"where a third display was", {3300, 100, 800, 600}, false},
    };
    for (const Case& c : cases) {
        const WindowPlacement p = WindowPlacement::Restore({c.kept, false}, displays, usable);
        EXPECT_EQ(p.rect.w, c.kept.w) << c.what;
        EXPECT_EQ(p.rect.h, c.kept.h) << c.what;
        if (c.restored) EXPECT_EQ(p.rect, c.kept) << c.what;
        else EXPECT_EQ(p.rect, WindowPlacement::Centred(c.kept.w, c.kept.h, usable)) << c.what;
    }
    // A window larger than the screen keeps its title bar on it.
    EXPECT_EQ(WindowPlacement::Centred(720, 1280, usable), (WindowRect{600, 0, 720, 1280}));
    // A size too large for the screen now is cut down to it; fullscreen comes back as it was.
    const WindowPlacement big = WindowPlacement::Restore({{0, 0, 3000, 2000}, true}, displays, usable);
    EXPECT_EQ(big.rect, (WindowRect{0, 0, 1920, 1040}));
    EXPECT_TRUE(big.fullscreen);
}

class WindowPlacementFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() / ("arvella-window-" + std::to_string(::getpid()) + "-" +
                                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir);
        file = dir / WindowPlacement::FileName;
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::filesystem::path dir, file;
};

TEST_F(WindowPlacementFileTest, KeptAndReadBack) {
    EXPECT_FALSE(WindowPlacement::Load(file).has_value()); // nothing kept yet
    const WindowPlacement p{{-40, 60, 1500, 844}, true};
    ASSERT_TRUE(p.Save(file));
    const auto back = WindowPlacement::Load(file);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, p);
    EXPECT_FALSE(std::filesystem::exists(file.string() + ".tmp"));
}

TEST_F(WindowPlacementFileTest, DamagedOrForeignFilesAreIgnored) {
    const char* texts[] = {
        "",                                                                  // empty
        "{\"x\": 10, \"y\": 20, \"width\": 800",                             // cut short
        "\x89PNG\r\n\x1a\n",                                                 // another kind of file
        "[1, 2, 3]",                                                         // JSON, not ours
        "{\"x\": 10, \"y\": 20, \"width\": \"800\", \"height\": 600, \"fullscreen\": false}",
        "{\"x\": 10, \"y\": 20, \"width\": 8, \"height\": 600, \"fullscreen\": false}",  // too small
        "{\"x\": 10, \"y\": 20, \"width\": 800, \"height\": 600}",           // a member missing
        // Extreme values: refused without arithmetic on them (the sanitizer pass checks).
        "{\"x\": -9223372036854775808, \"y\": 20, \"width\": 800, \"height\": 600, \"fullscreen\": false}",
        "{\"x\": 10, \"y\": -9223372036854775808, \"width\": 800, \"height\": 600, \"fullscreen\": false}",
        "{\"x\": 18446744073709551615, \"y\": 20, \"width\": 800, \"height\": 600, \"fullscreen\": false}",
    };
    for (const char* text : texts) {
        {
            std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
        }
        EXPECT_FALSE(WindowPlacement::Load(file).has_value()) << text;
    }
    // Deeply nested or long text is refused before it is built.
    for (const std::string& text : {std::string(100000, '['), "{\"x\":" + std::string(20000, '[') + "}"}) {
        std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
        EXPECT_FALSE(WindowPlacement::Load(file).has_value());
    }
}

} // namespace
