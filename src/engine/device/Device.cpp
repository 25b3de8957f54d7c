/*
 * Keeps one process-wide device record behind a mutex, which the static accessors lock before they
 * read or write it. Setters overwrite their fields, while the model name is worked out on the
 * first request that has no override and cached until Reset. A new sleep timeout is also pushed to
 * a single listener, which is called only after the lock is released.
 */
#include "engine/device/Device.h"

#include "engine/core/Log.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string_view>

namespace engine {

namespace {

// The mutex is not recursive, so code that holds it must not call a Device method that locks it
// again.
struct DeviceState {
    std::mutex mutex;
    int width = Device::DefaultScreenWidth;
    int height = Device::DefaultScreenHeight;
    // Kept apart from detectedModel, so clearing the override brings back a name already detected
    // without reading the system again.
    std::optional<std::string> modelOverride;
    std::optional<std::string> detectedModel;
    SleepTimeout sleepTimeout = SleepTimeout::SystemSetting;
    bool touchScreen = false;
    std::function<void(SleepTimeout)> sleepListener;
};

DeviceState& State() {
    static DeviceState state;
    return state;
}

// Drops control characters and surrounding white space.
std::string Clean(std::string_view text) {
    std::string out;
    // The cast matters: iscntrl is undefined for negative values, which bytes above 127 have where
    // char is signed. A trailing newline already goes here.
    for (char c : text)
        if (!std::iscntrl(static_cast<unsigned char>(c))) out += c;
    const auto notSpace = [](unsigned char c) { return !std::isspace(c); };
    out.erase(out.begin(), std::find_if(out.begin(), out.end(), notSpace));
    // The reverse search stops at the last non-space character and base() points just past it, so
    // "PC 5  " becomes "PC 5".
    out.erase(std::find_if(out.rbegin(), out.rend(), notSpace).base(), out.end());
    return out;
}

bool IsPlaceholder(const std::string& name) {
    static constexpr std::array<std::string_view, 5> placeholders = {
        "to be filled by o.e.m.", "system product name", "default string", "not specified", "none"};
    std::string lower;
    for (char c : name) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // The whole lowercased name must match: "None" counts as a placeholder, "None 2" does not.
    return std::find(placeholders.begin(), placeholders.end(), lower) != placeholders.end();
}

std::string HostName() {
    char buffer[256] = {};
    // One byte is held back so the zeroed buffer stays terminated even if the name fills the rest.
    if (gethostname(buffer, sizeof buffer - 1) != 0) return "";
    return buffer;
}

} // namespace

int Device::ScreenWidth() {
    std::lock_guard<std::mutex> lock(State().mutex);
    return State().width;
}

int Device::ScreenHeight() {
    std::lock_guard<std::mutex> lock(State().mutex);
    return State().height;
}

void Device::SetScreenSize(int width, int height) {
    if (width < 1 || height < 1) {
        Log().warn("Screen size {} x {} ignored: both sides must be at least 1 pixel", width, height);
        return;
    }
    std::lock_guard<std::mutex> lock(State().mutex);
    State().width = width;
    State().height = height;
}

std::string Device::DetectModelName(const std::filesystem::path& productNameFile, const std::string& hostName) {
    std::ifstream in(productNameFile);
    if (in) {
        std::string product((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        product = Clean(product);
        // A missing, blank or placeholder product name falls through to the host name.
        if (!product.empty() && !IsPlaceholder(product)) return product;
    }
    std::string host = Clean(hostName);
    if (!host.empty()) return host;
    return "Desktop";
}

std::string Device::ModelName() {
    std::lock_guard<std::mutex> lock(State().mutex);
    DeviceState& s = State();
    if (s.modelOverride) return *s.modelOverride;
    // Runs with the mutex held, which works because neither DetectModelName nor HostName locks it.
    if (!s.detectedModel) s.detectedModel = DetectModelName("/sys/class/dmi/id/product_name", HostName());
    return *s.detectedModel;
}

void Device::SetModelNameOverride(std::optional<std::string> name) {
    std::lock_guard<std::mutex> lock(State().mutex);
    State().modelOverride = std::move(name);
}

SleepTimeout Device::GetSleepTimeout() {
    std::lock_guard<std::mutex> lock(State().mutex);
    return State().sleepTimeout;
}

void Device::SetSleepTimeout(SleepTimeout timeout) {
    std::function<void(SleepTimeout)> listener;
    {
        std::lock_guard<std::mutex> lock(State().mutex);
        State().sleepTimeout = timeout;
        // Copied under the lock, so replacing the listener from another thread cannot disturb the
        // call below.
        listener = State().sleepListener;
    }
    // Called outside the lock so the listener may read the device state.
    if (listener) listener(timeout);
}

void Device::SetSleepTimeoutListener(std::function<void(SleepTimeout)> listener) {
    SleepTimeout current;
    {
        std::lock_guard<std::mutex> lock(State().mutex);
        State().sleepListener = listener;
        current = State().sleepTimeout;
    }
    if (listener) listener(current);
}

bool Device::HasTouchScreen() {
    std::lock_guard<std::mutex> lock(State().mutex);
    return State().touchScreen;
}

void Device::SetTouchScreen(bool touch) {
    std::lock_guard<std::mutex> lock(State().mutex);
    State().touchScreen = touch;
}

void Device::Reset() {
    std::lock_guard<std::mutex> lock(State().mutex);
    DeviceState& s = State();
    s.width = DefaultScreenWidth;
    s.height = DefaultScreenHeight;
    s.modelOverride.reset();
    // Makes the next ModelName call without an override detect again.
    s.detectedModel.reset();
    s.sleepTimeout = SleepTimeout::SystemSetting;
    s.touchScreen = false;
    // Dropped without a call, so the old listener is not told of the return to SystemSetting.
    s.sleepListener = nullptr;
}

} // namespace engine
