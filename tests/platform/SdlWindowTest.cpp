#include "engine/platform/SdlWindow.h"

#include "engine/core/FileCache.h"

#include "ScopedEnv.h"
#include "TempDir.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <fstream>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace {

TEST(SdlWindowTest, WithoutADisplayTheWindowIsRefusedWithAReason) {
    testutil::ScopedEnv display("DISPLAY", nullptr);
    testutil::ScopedEnv wayland("WAYLAND_DISPLAY", nullptr);
    testutil::ScopedEnv driver("SDL_VIDEODRIVER", nullptr);
    engine::SdlWindow window;
    engine::WindowOptions o;
    o.hidden = true;
    EXPECT_FALSE(window.Open(o));
    EXPECT_FALSE(window.IsOpen());
    EXPECT_FALSE(window.LastError().empty());
}

TEST(SdlWindowTest, TheOffscreenDriverOpensWhenAskedFor) {
    testutil::ScopedEnv display("DISPLAY", nullptr);
    testutil::ScopedEnv driver("SDL_VIDEODRIVER", "offscreen");
    engine::SdlWindow window;
    engine::WindowOptions o;
    o.width = 64;
    o.height = 64;
    o.hidden = true;
    ASSERT_TRUE(window.Open(o)) << window.LastError();
    EXPECT_TRUE(window.LastError().empty());
}

TEST(SdlWindowTest, TakesAnIconOfWholeRgbaPixelsOnly) {
    testutil::ScopedEnv display("DISPLAY", nullptr);
    testutil::ScopedEnv driver("SDL_VIDEODRIVER", "offscreen");
    engine::SdlWindow window;
    EXPECT_FALSE(window.SetIcon(2, 2, std::vector<uint8_t>(16, 255))); // no window yet
    engine::WindowOptions o;
    o.width = 64;
    o.height = 64;
    o.hidden = true;
    ASSERT_TRUE(window.Open(o)) << window.LastError();
    EXPECT_TRUE(window.SetIcon(2, 2, std::vector<uint8_t>(16, 255)));
    EXPECT_FALSE(window.SetIcon(2, 2, std::vector<uint8_t>(15, 255))); // a pixel short
    EXPECT_FALSE(window.SetIcon(0, 2, {}));
}

// What opening an OpenGL renderer found out (drawn by the CPU or not, or none at all) is kept
// in the file cache, used at the next opening while nothing it depends on has changed, and
// never when the player asks for a renderer.
TEST(SdlWindowTest, WhatTheOpenGlProbeFoundIsKeptUntilWhatItDependsOnChanges) {
    testutil::ScopedEnv display("DISPLAY", nullptr);
    testutil::ScopedEnv driver("SDL_VIDEODRIVER", "offscreen");
    testutil::ScopedEnv mesa("LIBGL_ALWAYS_SOFTWARE", nullptr);
    const char* hinted = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    const std::optional<std::string> renderHint = hinted ? std::optional<std::string>(hinted) : std::nullopt;
    SDL_ResetHint(SDL_HINT_RENDER_DRIVER); // other tests of this program force the software renderer
    testutil::TempDir dir;
    engine::FileCache::SetCurrent(dir.Path());
    const engine::FileCache& cache = *engine::FileCache::Current();
    engine::WindowOptions o;
    o.width = 64;
    o.height = 64;
    o.hidden = true;
    o.vsync = false;
    const auto answer = [&]() -> std::optional<uint8_t> {
        const auto bytes = cache.Load("renderer", engine::SdlWindow::GlAnswerKey("offscreen"));
        if (!bytes || bytes->size() != 1) return std::nullopt;
        return (*bytes)[0];
    };

    engine::SdlWindow window;
    ASSERT_TRUE(window.Open(o)) << window.LastError();
    EXPECT_FALSE(window.RendererFromMemory());
    const auto found = answer();
    ASSERT_TRUE(found) << "the first opening keeps what it found";
    const bool software = window.IsSoftware();
    window.Close();
    // Again: an OpenGL drawn by the CPU, or none, is not opened again to find out.
    ASSERT_TRUE(window.Open(o)) << window.LastError();
    EXPECT_EQ(window.RendererFromMemory(), *found != 0);
    EXPECT_EQ(window.IsSoftware(), software);
    window.Close();

    // An answer kept for this machine is trusted: "drawn by the CPU" gives the software renderer.
    const uint8_t cpu = 1;
    ASSERT_TRUE(cache.Store("renderer", engine::SdlWindow::GlAnswerKey("offscreen"), std::span<const uint8_t>(&cpu, 1)));
    ASSERT_TRUE(window.Open(o)) << window.LastError();
    EXPECT_TRUE(window.RendererFromMemory());
    EXPECT_TRUE(window.IsSoftware());
    window.Close();

    // A damaged entry is not trusted: the renderer is found out again and the entry made anew.
    std::ofstream(cache.FileOf("renderer", engine::SdlWindow::GlAnswerKey("offscreen")), std::ios::trunc) << "xx";
    ASSERT_TRUE(window.Open(o)) << window.LastError();
    EXPECT_FALSE(window.RendererFromMemory());
    EXPECT_EQ(answer(), found);
    window.Close();

    // What the answer depends on changes the key, so an old answer is not used: another video
    // driver or display, or an environment that loads OpenGL another way.
    const uint64_t key = engine::SdlWindow::GlAnswerKey("offscreen");
    EXPECT_NE(engine::SdlWindow::GlAnswerKey("x11"), key);
    {
        testutil::ScopedEnv other("DISPLAY", ":93");
        EXPECT_NE(engine::SdlWindow::GlAnswerKey("offscreen"), key);
    }
    {
        testutil::ScopedEnv forced("LIBGL_ALWAYS_SOFTWARE", "1");
        EXPECT_NE(engine::SdlWindow::GlAnswerKey("offscreen"), key);
        ASSERT_TRUE(window.Open(o)) << window.LastError();
        EXPECT_FALSE(window.RendererFromMemory());
        window.Close();
    }
    EXPECT_EQ(engine::SdlWindow::GlAnswerKey("offscreen"), key);

    // A renderer the player asks for wins over anything kept.
    ASSERT_TRUE(cache.Store("renderer", key, std::span<const uint8_t>(&cpu, 1)));
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    ASSERT_TRUE(window.Open(o)) << window.LastError();
    EXPECT_FALSE(window.RendererFromMemory());
    window.Close();

    engine::FileCache::SetCurrent({});
    if (renderHint) SDL_SetHint(SDL_HINT_RENDER_DRIVER, renderHint->c_str());
    else SDL_ResetHint(SDL_HINT_RENDER_DRIVER);
}

} // namespace
