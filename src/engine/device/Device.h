#pragma once
// What the game may ask about the device: screen size, model name and the screen's
// sleep timeout. The platform layer fills in the screen size and listens for the
// sleep timeout; headless runs keep the defaults.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace engine {

enum class SleepTimeout { NeverSleep, SystemSetting };

class Device {
public:
    static constexpr int DefaultScreenWidth = 720;
    static constexpr int DefaultScreenHeight = 1280;

    // Screen size in pixels.
    static int ScreenWidth();
    static int ScreenHeight();
    // Called by the platform layer; sizes below 1 pixel are logged and ignored.
    static void SetScreenSize(int width, int height);

    // The device's model name; on the desktop the machine's product name, else the host
    // name, else "Desktop". Detected once, unless an override is set.
    static std::string ModelName();
    // Replaces the detected name (tests); std::nullopt goes back to detection.
    static void SetModelNameOverride(std::optional<std::string> name);
    // The detection rule on explicit inputs: the trimmed contents of `productNameFile`,
    // else the trimmed `hostName`, else "Desktop". Placeholder product names that
    // firmware often leaves in (such as "To Be Filled By O.E.M.") count as absent.
    static std::string DetectModelName(const std::filesystem::path& productNameFile, const std::string& hostName);

    // Whether the player's input is a touch screen (fingers) rather than a mouse. The
    // platform layer sets it; headless runs say no unless told.
    static bool HasTouchScreen();
    static void SetTouchScreen(bool touch);

    static SleepTimeout GetSleepTimeout();
    // Stores the timeout and tells the listener.
    static void SetSleepTimeout(SleepTimeout timeout);
    // The platform hook that applies the timeout (e.g. disables the screen saver). It is
    // called at once with the current value, so a timeout set earlier is not lost, and
    // on every later change. An empty function removes it.
    static void SetSleepTimeoutListener(std::function<void(SleepTimeout)> listener);

    // Back to the headless defaults (tests).
    static void Reset();
};

} // namespace engine
