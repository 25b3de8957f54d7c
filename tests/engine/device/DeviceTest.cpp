/*
 * Checks the device settings: screen size, model name and sleep timeout. They are static state
 * shared by the whole process, so the fixture resets them before and after each test. Model name
 * detection takes its file and host name as arguments, which lets a table of cases run without the
 * real machine's values.
 */
#include "engine/device/Device.h"

#include "engine/core/Log.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <vector>

namespace {

using engine::Device;
using engine::SleepTimeout;

class DeviceTest : public ::testing::Test {
protected:
    void SetUp() override { Device::Reset(); }
    void TearDown() override { Device::Reset(); }
};

TEST_F(DeviceTest, ScreenSizeDefaultsToPortraitAndIgnoresBadSizes) {
    EXPECT_EQ(Device::ScreenWidth(), 720);
    EXPECT_EQ(Device::ScreenHeight(), 1280);
    Device::SetScreenSize(1080, 2400);
    // Capturing starts after the valid size, so the two lines counted below come from the two
    // refused sizes, one each.
    engine::LogCapture log;
    Device::SetScreenSize(0, 900);
    Device::SetScreenSize(900, -1);
    EXPECT_EQ(log.Lines().size(), 2u);
    EXPECT_EQ(Device::ScreenWidth(), 1080);
    EXPECT_EQ(Device::ScreenHeight(), 2400);
}

TEST_F(DeviceTest, ModelNameComesFromProductNameThenHostName) {
    testutil::TempDir tmp;
    struct Case {
        const char* product; // nullptr: no such file
        const char* host;
        const char* expected;
    };
    const Case cases[] = {
        {"  ThinkPad X1 Carbon\n", "box", "ThinkPad X1 Carbon"},
        {nullptr, " box\n", "box"},
        {"\n", "box", "box"},
        {"To Be Filled By O.E.M.\n", "box", "box"},
        {nullptr, "", "Desktop"},
        {"  \t\n", " ", "Desktop"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        // A new file name per case: with a shared one, a nullptr case would read the file left by
        // the case before.
        const auto file = tmp / ("product" + std::to_string(n++));
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // it is read.
        if (c.product) std::ofstream(file) << c.product;
        EXPECT_EQ(Device::DetectModelName(file, c.host), c.expected);
    }
}

TEST_F(DeviceTest, ModelNameOverride) {
    const std::string detected = Device::ModelName();
    EXPECT_FALSE(detected.empty());
    Device::SetModelNameOverride("Pixel 7");
    EXPECT_EQ(Device::ModelName(), "Pixel 7");
    Device::SetModelNameOverride(std::nullopt);
    EXPECT_EQ(Device::ModelName(), detected);
}

TEST_F(DeviceTest, SleepTimeoutReachesTheListener) {
    EXPECT_EQ(Device::GetSleepTimeout(), SleepTimeout::SystemSetting);
    Device::SetSleepTimeout(SleepTimeout::NeverSleep); // before any listener: must not be lost
    std::vector<SleepTimeout> seen;
    // Registering reports the current value at once, which is why NeverSleep comes first in the
    // list.
    Device::SetSleepTimeoutListener([&](SleepTimeout t) { seen.push_back(t); });
    Device::SetSleepTimeout(SleepTimeout::SystemSetting);
    // Without a listener the next change is still stored but no longer reported, so the list stays
    // at two entries.
    Device::SetSleepTimeoutListener(nullptr);
    Device::SetSleepTimeout(SleepTimeout::NeverSleep);
    EXPECT_EQ(seen, (std::vector<SleepTimeout>{SleepTimeout::NeverSleep, SleepTimeout::SystemSetting}));
    EXPECT_EQ(Device::GetSleepTimeout(), SleepTimeout::NeverSleep);
}

} // namespace
