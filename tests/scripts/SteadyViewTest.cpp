// The match seen at display rates other than the fixed step's: the real game scene played by
// a script at 50, 60, 75, 120 and 144 frames a second, the player's head and the floor read
// with `where` in every frame while the snake runs straight.
#include "scene/UiScript.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

struct Rect {
    float x = 0, y = 0, w = 0, h = 0;
};

// The `where` lines for `path`, in order.
std::vector<Rect> Wheres(const std::string& out, const std::string& path) {
    std::vector<Rect> rects;
    std::istringstream in(out);
    std::string line;
    const std::string prefix = "where " + path + " = ";
    while (std::getline(in, line)) {
        if (line.rfind(prefix, 0) != 0) continue;
        std::istringstream v(line.substr(prefix.size()));
        Rect r;
        v >> r.x >> r.y >> r.w >> r.h;
        rects.push_back(r);
    }
    return rects;
}

struct RateRun {
    int hz;
    bool speeding;
};

class SteadyViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        file = std::filesystem::temp_directory_path() / ("arvella-steady-" + std::to_string(::getpid()) + ".ui");
    }
    void TearDown() override { std::filesystem::remove(file); }

    // Plays a match at each rate in turn and returns what the script printed.
    std::string Play(const std::vector<RateRun>& runs, int samples) {
        std::ostringstream script;
        script << "click Canvas/Home/BtnEndless\nwait 5\nprotect\n";
        bool right = true;
        for (const RateRun& r : runs) {
            // Turn around (the snake stays near its start), run straight, then sample frames.
            script << "rate " << r.hz << "\nspeed " << (r.speeding ? "on" : "off") << "\nsteer "
                   << (right ? 90 : 270) << "\nwait 1.5\n";
            script << "repeat " << samples << "\n where @player\n where Arena/Bg\n wait " << 1.0 / r.hz << "\nend\n";
            right = !right;
        }
        {
            std::ofstream(file) << script.str();
        }
        Arvella::UiScript::RunOptions o;
        o.script = file;
        std::ostringstream out, err;
        EXPECT_EQ(Arvella::UiScript::RunFile(o, out, err), 0) << err.str();
        return out.str();
    }

    std::filesystem::path file;
};

TEST_F(SteadyViewTest, HeadStaysOnItsPixelAndTheFloorScrollsEvenlyAtAnyRate) {
    const std::vector<RateRun> runs = {{50, false}, {60, false}, {75, false}, {120, false}, {144, false}, {60, true}};
    constexpr int samples = 30;
    const std::string out = Play(runs, samples);
    const std::vector<Rect> heads = Wheres(out, "@player");
    const std::vector<Rect> floors = Wheres(out, "Arena/Bg");
    ASSERT_EQ(heads.size(), runs.size() * samples) << out;
    ASSERT_EQ(floors.size(), heads.size());
    constexpr float cx = 360.0f, cy = 640.0f; // the screen's centre

    for (size_t run = 0; run < runs.size(); ++run) {
        SCOPED_TRACE("at " + std::to_string(runs[run].hz) + " Hz" + (runs[run].speeding ? ", speeding" : ""));
        const size_t first = run * samples;
        // The head's centre keeps its pixel.
        float lo[2] = {1e9f, 1e9f}, hi[2] = {-1e9f, -1e9f};
        for (size_t i = first; i < first + samples; ++i) {
            const float c[2] = {heads[i].x + heads[i].w * 0.5f, heads[i].y + heads[i].h * 0.5f};
            for (int k = 0; k < 2; ++k) {
                lo[k] = std::min(lo[k], c[k]);
                hi[k] = std::max(hi[k], c[k]);
            }
        }
        EXPECT_LE(hi[0] - lo[0], 1.0f) << "the head's x wanders";
        EXPECT_LE(hi[1] - lo[1], 1.0f) << "the head's y wanders";

        // The floor point under the screen's centre in one frame moves by the same amount in
        // each next frame (read through the floor's rectangle, so a zoom about the centre
        // does not count).
        std::vector<float> dx, dy;
        for (size_t i = first; i + 1 < first + samples; ++i) {
            const Rect& a = floors[i];
            const Rect& b = floors[i + 1];
            const float u = (cx - a.x) / a.w, v = (cy - a.y) / a.h;
            dx.push_back(b.x + u * b.w - cx);
            dy.push_back(b.y + v * b.h - cy);
        }
        const float mx = std::accumulate(dx.begin(), dx.end(), 0.0f) / static_cast<float>(dx.size());
        const float my = std::accumulate(dy.begin(), dy.end(), 0.0f) / static_cast<float>(dy.size());
        EXPECT_GT(std::abs(mx), 1.0f) << "the floor does not scroll: the snake is not moving sideways";
        for (size_t i = 0; i < dx.size(); ++i) {
            EXPECT_NEAR(dx[i], mx, 1.0f) << "frame " << i;
            EXPECT_NEAR(dy[i], my, 1.0f) << "frame " << i;
        }
    }
}

TEST(UiScriptWhere, NamesTheRectanglesOfUiAndWorldNodes) {
    const auto file = std::filesystem::temp_directory_path() / ("arvella-where-" + std::to_string(::getpid()) + ".ui");
    {
        std::ofstream(file) << "where Canvas/Home/BtnEndless\nwhere @player\n";
    }
    Arvella::UiScript::RunOptions o;
    o.script = file;
    std::ostringstream out, err;
    // A UI node prints its rectangle; with no match there is no player's snake.
    EXPECT_EQ(Arvella::UiScript::RunFile(o, out, err), 1);
    const std::vector<Rect> buttons = Wheres(out.str(), "Canvas/Home/BtnEndless");
    ASSERT_EQ(buttons.size(), 1u) << out.str();
    EXPECT_GT(buttons[0].w, 10.0f);
    EXPECT_GT(buttons[0].h, 10.0f);
    EXPECT_GE(buttons[0].x, 0.0f);
    EXPECT_LE(buttons[0].x + buttons[0].w, 720.0f);
    EXPECT_NE(err.str().find("line 2: where @player: the player has no snake"), std::string::npos) << err.str();

    // In a match the head is drawn at the screen's centre, which the camera follows, and the
    // tail elsewhere.
    {
        std::ofstream(file) << "click Canvas/Home/BtnEndless\nwait 5\nwhere @player\nwhere @player-tail\n"
                               "rate 144\nwait 1\nwhere @player\n";
    }
    std::ostringstream out2, err2;
    EXPECT_EQ(Arvella::UiScript::RunFile(o, out2, err2), 0) << err2.str();
    const std::vector<Rect> heads = Wheres(out2.str(), "@player");
    const std::vector<Rect> tails = Wheres(out2.str(), "@player-tail");
    ASSERT_EQ(heads.size(), 2u) << out2.str();
    ASSERT_EQ(tails.size(), 1u) << out2.str();
    for (const Rect& h : heads) {
        EXPECT_NEAR(h.x + h.w * 0.5f, 360.0f, 1.0f);
        EXPECT_NEAR(h.y + h.h * 0.5f, 640.0f, 1.0f);
        EXPECT_GT(h.w, 5.0f);
    }
    const float tx = tails[0].x + tails[0].w * 0.5f - 360.0f, ty = tails[0].y + tails[0].h * 0.5f - 640.0f;
    EXPECT_GT(tx * tx + ty * ty, 20.0f * 20.0f);
    std::filesystem::remove(file);
}

TEST(UiScriptScreen, TheHomeScreenLaysOutAgainForALandscapeScreen) {
    const auto file = std::filesystem::temp_directory_path() / ("arvella-screen-" + std::to_string(::getpid()) + ".ui");
    {
        std::ofstream(file) << "screen 1280x720\nwhere Canvas/Home/BtnEndless\nwhere Canvas/Home/BtnTiming\n"
                               "screen 720x1280\nwhere Canvas/Home/BtnEndless\nscreen 1280\n";
    }
    Arvella::UiScript::RunOptions o;
    o.script = file;
    std::ostringstream out, err;
    EXPECT_EQ(Arvella::UiScript::RunFile(o, out, err), 1); // the last line is refused
    EXPECT_NE(err.str().find("line 6: screen 1280: wants WIDTHxHEIGHT"), std::string::npos) << err.str();
    const std::vector<Rect> endless = Wheres(out.str(), "Canvas/Home/BtnEndless");
    const std::vector<Rect> timing = Wheres(out.str(), "Canvas/Home/BtnTiming");
    ASSERT_EQ(endless.size(), 2u) << out.str();
    ASSERT_EQ(timing.size(), 1u) << out.str();
    // Both play buttons on the landscape screen, side by side, and the button placed anew in portrait.
    for (const Rect& r : {endless[0], timing[0]}) {
        EXPECT_GE(r.x, 0.0f);
        EXPECT_LE(r.x + r.w, 1280.0f);
        EXPECT_GE(r.y, 0.0f);
        EXPECT_LE(r.y + r.h, 720.0f);
    }
    EXPECT_LT(endless[0].x + endless[0].w, timing[0].x + 1.0f);
    EXPECT_GT(endless[1].y, 720.0f - endless[1].h);
    std::filesystem::remove(file);
}

} // namespace
