// Renders the reward and shop screens into $ARVELLA_SHOT_DIR, for looking at them.
#include "engine/core/Scene.h"
#include "engine/platform/OffscreenShot.h"
#include "engine/render/SpriteLibrary.h"

#include "scene/UiScript.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <sstream>

TEST(RewardLookTest, ScreensRenderWhenAsked) {
    const char* dir = std::getenv("ARVELLA_SHOT_DIR");
    // Without the variable the test counts as skipped, so an ordinary run renders nothing and
    // still passes.
    if (!dir) GTEST_SKIP() << "set ARVELLA_SHOT_DIR to render the screens";
    engine::OffscreenShot shot;
    Arvella::UiScript::RunOptions o;
    // The script is looked up beside this source file through __FILE__, so the source tree has to
    // be present where the test runs.
    o.script = std::filesystem::path(__FILE__).parent_path() / "look.txt";
    o.shot = [&shot, dir](engine::Scene& s, const std::filesystem::path& f) {
        return shot(s, std::filesystem::path(dir) / f);
    };
    std::ostringstream out, err;
    EXPECT_EQ(Arvella::UiScript::RunFile(o, out, err), 0) << err.str();
    std::cout << out.str();
}
