#include "engine/platform/SdlWindow.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace {

// Sets or clears an environment variable for the life of the object.
class EnvOverride {
public:
    EnvOverride(const char* name, const char* value) : _name(name) {
        if (const char* old = std::getenv(name)) _old = old;
        if (value) ::setenv(name, value, 1);
        else ::unsetenv(name);
    }
    ~EnvOverride() {
        if (_old) ::setenv(_name.c_str(), _old->c_str(), 1);
        else ::unsetenv(_name.c_str());
    }
    EnvOverride(const EnvOverride&) = delete;
    EnvOverride& operator=(const EnvOverride&) = delete;

private:
    std::string _name;
    std::optional<std::string> _old;
};

TEST(SdlWindowTest, WithoutADisplayTheWindowIsRefusedWithAReason) {
    EnvOverride display("DISPLAY", nullptr);
    EnvOverride wayland("WAYLAND_DISPLAY", nullptr);
    EnvOverride driver("SDL_VIDEODRIVER", nullptr);
    engine::SdlWindow window;
    engine::WindowOptions o;
    o.hidden = true;
    EXPECT_FALSE(window.Open(o));
    EXPECT_FALSE(window.IsOpen());
    EXPECT_FALSE(window.LastError().empty());
}

TEST(SdlWindowTest, TheOffscreenDriverOpensWhenAskedFor) {
    EnvOverride display("DISPLAY", nullptr);
    EnvOverride driver("SDL_VIDEODRIVER", "offscreen");
    engine::SdlWindow window;
    engine::WindowOptions o;
    o.width = 64;
    o.height = 64;
    o.hidden = true;
    ASSERT_TRUE(window.Open(o)) << window.LastError();
    EXPECT_TRUE(window.LastError().empty());
}

TEST(SdlWindowTest, TakesAnIconOfWholeRgbaPixelsOnly) {
    EnvOverride display("DISPLAY", nullptr);
    EnvOverride driver("SDL_VIDEODRIVER", "offscreen");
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

} // namespace
