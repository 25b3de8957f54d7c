/*
 * Checks the command line parser from both sides: accepted flags must arrive in the options with
 * their values, and a refused line must return false with a reason.
 */
#include "engine/platform/AppOptions.h"

#include <gtest/gtest.h>

namespace {

using engine::AppOptions;

TEST(AppOptions, ReadsEveryFlag) {
    AppOptions o;
    std::string error;
    // Both spellings are covered: the value as the next argument and, for the os version, behind
    // an equals sign.
    ASSERT_TRUE(AppOptions::Parse({"--data-dir", "/tmp/d", "--seed", "42", "--os-version=22", "--screenshot", "a.png",
                                   "--after", "1.5", "--windowed", "360x640"},
                                  o, error))
        << error;
    EXPECT_EQ(o.dataDir, "/tmp/d");
    EXPECT_EQ(o.seed, 42u);
    EXPECT_EQ(o.osVersion, 22);
    EXPECT_EQ(o.screenshotFile, "a.png");
    EXPECT_DOUBLE_EQ(o.screenshotAfter, 1.5);
    EXPECT_EQ(o.windowWidth, 360);
    EXPECT_EQ(o.windowHeight, 640);

    // The same object is parsed into again, so an empty line must bring back the defaults and
    // clear the earlier seed.
    ASSERT_TRUE(AppOptions::Parse(std::vector<std::string>{}, o, error));
    EXPECT_EQ(o.osVersion, 34);
    EXPECT_FALSE(o.seed.has_value());
    EXPECT_EQ(o.windowWidth, 720);
    EXPECT_EQ(o.windowHeight, 1280);
}

TEST(AppOptions, RejectsBadInputWithAReason) {
    const std::vector<std::vector<std::string>> bad = {
        {"--seed"}, {"--seed", "-1"}, {"--seed", "12ab"}, {"--os-version", "0"}, {"--windowed", "720"},
        {"--windowed", "10x10"}, {"--windowed", "axb"}, {"--after", "-2"}, {"--after", "1"}, {"--fullscreen"},
        {"--screenshot", ""}, {"--data-dir="},
    };
    for (const auto& args : bad) {
        AppOptions o;
        std::string error;
        EXPECT_FALSE(AppOptions::Parse(args, o, error)) << args[0];
        EXPECT_FALSE(error.empty()) << args[0];
    }
}

} // namespace
