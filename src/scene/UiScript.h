#pragma once
// Scripted play: runs the real game scene headless on the simulated clock and performs a
// script, one command a line (see docs/ui-script.md). Clicks, the back key and the
// joystick go through the event system exactly as a finger's events do.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class InputInjector;
class Node;
class Scene;
} // namespace engine

namespace Arvella {

class UiScript {
public:
    // Seconds of one headless frame (one fixed step) until a `rate` command changes it.
    static constexpr float FrameSeconds = 0.02f;

    struct Command {
        int line = 0;
        std::string verb;
        std::string path; // first argument
        std::string rest; // everything after it (quotes removed when the whole rest is quoted)
    };

    // Renders the scene to a PNG file; false when that failed.
    using ShotFn = std::function<bool(engine::Scene& scene, const std::filesystem::path& file)>;
    // Makes the device input of the mouse, key, pad and window commands for a built scene.
    using InputFn = std::function<std::unique_ptr<engine::InputInjector>(engine::Scene& scene)>;

    // The most commands a script may hold once its repeat blocks are expanded.
    static constexpr size_t MaxExpandedCommands = 1000000;

    // Splits a script into commands; false with `error` ("line N: ...") on an unknown
    // command, a missing argument, or more than MaxExpandedCommands after expanding the
    // repeat blocks. Blank lines and lines starting with '#' are skipped.
    static bool Parse(const std::string& text, std::vector<Command>& out, std::string& error);

    UiScript(engine::Scene& scene, std::ostream& out, ShotFn shot = nullptr, engine::InputInjector* input = nullptr);

    // Runs the commands in order; stops at the first failure with `error` naming the line.
    bool Run(const std::vector<Command>& commands, std::string& error);
    bool RunOne(const Command& command, std::string& error);

    // Frames of the current frame length until `seconds` have passed.
    void Wait(double seconds);

    // Where the centre of a node's rectangle is on the screen.
    static bool ScreenCentre(const engine::Node& node, float& x, float& y);
    // The rectangle a node covers on the screen as drawn this frame, in pixels from the top
    // left: a UI node's rectangle, a world node's sprite bounds. False with `error`.
    struct ScreenRect {
        float x = 0.0f, y = 0.0f, w = 0.0f, h = 0.0f;
    };
    static bool DrawnRect(engine::Scene& scene, const engine::Node& node, ScreenRect& out, std::string& error);

    // The whole run as the tool does it: simulated clock, the preference store in
    // `dataDir` (in memory when empty), the desktop host, the game scene, then the script.
    struct RunOptions {
        std::filesystem::path script;
        std::filesystem::path dataDir;
        uint64_t seed = 1;
        int osVersion = 34;
        ShotFn shot;
        InputFn input;
        // The program the desktop host's share action exports clips with (the game program);
        // empty: sharing a finished match says no clip can be made.
        std::filesystem::path clipProgram;
    };
    // 0 when the script passed, 1 when it failed, 2 when it could not be read.
    static int RunFile(const RunOptions& options, std::ostream& out, std::ostream& err);

private:
    bool Click(const Command& c, std::string& error);
    bool Steer(const Command& c, std::string& error);
    bool Speed(const Command& c, std::string& error);
    bool Expect(const Command& c, std::string& error);
    bool Visible(const Command& c, std::string& error);
    bool Pref(const Command& c, std::string& error);
    bool SetClock(const Command& c, std::string& error);
    bool JoystickPoint(float& x, float& y, std::string& error) const;
    bool Rate(const Command& c, std::string& error);
    bool Where(const Command& c, std::string& error);
    // One frame of the current length.
    void Step();
    // mouse, button, key, type, pad, focus, minimise, restore.
    bool Device(const Command& c, std::string& error);

    engine::Scene& _scene;
    std::ostream& _out;
    ShotFn _shot;
    engine::InputInjector* _input = nullptr;
    bool _steering = false;
    float _steerX = 0.0f, _steerY = 0.0f;
    bool _speeding = false;
    float _frameSeconds = FrameSeconds;
};

} // namespace Arvella
