// Plays the theme and settings flows of tests/scripts on the real game scene headless, each
// on a fresh data folder (a fresh install), as `arvella-sim --ui-script` does.
#include "scene/UiScript.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

namespace {

class ThemeScriptsTest : public ::testing::TestWithParam<const char*> {};

TEST_P(ThemeScriptsTest, Passes) {
    const std::filesystem::path scripts = std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "scripts";
    const std::filesystem::path dataDir =
        std::filesystem::temp_directory_path() / (std::string("arvella-theme-script-") + GetParam());
    std::filesystem::remove_all(dataDir);
    Arvella::UiScript::RunOptions o;
    o.script = scripts / (std::string(GetParam()) + ".txt");
    o.dataDir = dataDir;
    std::ostringstream out, err;
    EXPECT_EQ(Arvella::UiScript::RunFile(o, out, err), 0) << err.str() << out.str();
    std::filesystem::remove_all(dataDir);
}

INSTANTIATE_TEST_SUITE_P(Flows, ThemeScriptsTest, ::testing::Values("theme_skin", "theme_upgrade", "settings_options"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

} // namespace
