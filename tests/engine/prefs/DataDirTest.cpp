/*
 * Checks how the save folder is chosen and created. Choose works on plain strings, while Resolve
 * also reads the environment and creates the folder, so its test points XDG_DATA_HOME into a
 * temporary folder. Ensure reports failure by its result and a log line.
 */
#include "engine/prefs/DataDir.h"

#include "engine/core/Log.h"
#include "ScopedEnv.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>

namespace {

using engine::DataDir;

TEST(DataDirTest, ChoosesOverrideThenXdgThenHome) {
    struct Case {
        const char* overrideDir;
        const char* xdg;
        const char* home;
        const char* expected;
    };
    // The override is used as it is, while the other bases get a subfolder appended. A relative
    // XDG path is passed over in favour of home.
    const Case cases[] = {
        {"/srv/saves", "/xdg", "/home/ann", "/srv/saves"},
        {"", "/xdg", "/home/ann", "/xdg/arvella"},
        {"", "", "/home/ann", "/home/ann/.local/share/arvella"},
        {"", "relative/xdg", "/home/ann", "/home/ann/.local/share/arvella"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(DataDir::Choose(c.overrideDir, c.xdg, c.home), std::filesystem::path(c.expected));
    }
    // A relative override is taken from the working folder.
    EXPECT_EQ(DataDir::Choose("saves", "/xdg", "/home/ann"), std::filesystem::current_path() / "saves");
}

TEST(DataDirTest, ResolveCreatesTheFolder) {
    testutil::TempDir tmp;
    const testutil::ScopedEnv xdg("XDG_DATA_HOME", (tmp / "xdg").c_str());
    EXPECT_EQ(DataDir::Resolve(), tmp / "xdg" / "arvella");
    EXPECT_TRUE(std::filesystem::is_directory(tmp / "xdg" / "arvella"));

    const auto custom = tmp / "a" / "b";
    // The argument wins although XDG_DATA_HOME is still set, and both missing levels, a and b, are
    // created.
    EXPECT_EQ(DataDir::Resolve(custom.string()), custom);
    EXPECT_TRUE(std::filesystem::is_directory(custom));
}

TEST(DataDirTest, FileInTheWayIsLoggedNotFatal) {
    testutil::TempDir tmp;
    std::ofstream(tmp / "taken") << "x";
    engine::LogCapture log;
    EXPECT_FALSE(DataDir::Ensure(tmp / "taken"));
    EXPECT_EQ(log.Count("could not be created"), 1);
    EXPECT_TRUE(DataDir::Ensure(tmp / "new"));
}

} // namespace
