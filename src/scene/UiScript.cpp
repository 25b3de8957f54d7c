/*
 * Runs a text script against the game as a player would: it presses, waits, reads labels and
 * reports. The text is first turned into a flat list of commands with the repeat blocks written
 * out, so a malformed line is refused before anything runs. The commands then go one by one
 * through a dispatcher that acts on the scene, mostly by injected touches or device events
 * followed by a frame, until one fails. Frames have a fixed length that a script can change. The
 * file runner builds the scene under a simulated clock, a seeded random source and its own
 * preference store, and afterwards puts the replaced clock, store and touch setting back.
 */
#include "scene/UiScript.h"

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/device/Device.h"
#include "engine/device/Device.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawnPlacement.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/InputInjector.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "frontend/ReplayLibrary.h"
#include "frontend/UIHome.h"
#include "host/DesktopHost.h"
#include "host/PeloraPlatDesktop.h"
#include "match/SnakeGame.h"
#include "match/SnakeHead.h"
#include "match/SnakeObj.h"
#include "match/UIJoystick.h"
#include "scene/GameScene.h"

#include <fmt/format.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <ostream>
#include <sstream>

namespace Arvella {

namespace {

// Pointer ids: the steering finger and the speeding finger of the joystick, and a finger
// that only taps (so a tap never lifts a finger that is steering).
constexpr int SteerPointer = 0;
constexpr int SpeedPointer = 1;
constexpr int TapPointer = 2;
constexpr float SteerReach = 120.0f; // pixels from the press point

// What the parser demands of a command word: `needsPath` asks for a first argument, `needsRest`
// for something after it. The form of the arguments is checked separately.
struct Verb {
    const char* name;
    bool needsPath;
    bool needsRest;
};
// A word listed here also needs a branch in RunOne, or it parses and then fails as unknown when
// run; repeat and end are the exceptions, used up by Parse. `expect` does not demand a text, which
// lets a script expect an empty label.
constexpr Verb Verbs[] = {
    {"click", true, false}, {"back", false, false},   {"wait", true, false},    {"steer", true, false},
    {"speed", true, false}, {"expect", true, false},  {"visible", true, true},  {"shot", true, false},
    {"pref", true, false},  {"waitfor", true, true}, {"protect", false, false}, {"repeat", true, false},
    {"end", false, false},   {"clock", true, false},  {"timezone", true, false}, {"rate", true, false},
    {"where", true, false},  {"screen", true, false},
    {"mouse", true, true},   {"button", true, true},  {"key", true, true},      {"type", true, false},
    {"pad", true, false},    {"focus", true, false},  {"minimise", false, false}, {"restore", false, false},
};

// The carriage return is in the set so that a script with Windows line ends reads the same.
std::string Trim(const std::string& s) {
    const size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos) return {};
    const size_t b = s.find_last_not_of(" \t\r");
    return s.substr(a, b - a + 1);
}

// The whole text has to be a number: "12px" stops after 2 of 4 characters and is refused.
// std::stod throws on no number or one out of range, and it accepts "nan" and "inf", which the
// finite test turns away. `out` may have been written even when the result is false.
bool ParseNumber(const std::string& text, double& out) {
    try {
        size_t used = 0;
        out = std::stod(text, &used);
        return used == text.size() && std::isfinite(out);
    } catch (...) {
        return false;
    }
}

// "+19h", "+90m", "+30s", "+1d", also combined ("+1h30m"): seconds to move the clock forward.
bool ParseDuration(const std::string& text, double& seconds) {
    // The shortest valid form has three characters, such as "+1s". Passing this test also means
    // the loop below runs at least once, so success implies at least one amount.
    if (text.size() < 3 || text[0] != '+') return false;
    seconds = 0.0;
    size_t i = 1;
    while (i < text.size()) {
        const size_t start = i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
        // Refuses a unit without digits, a number of more than nine digits, and digits with no
        // unit after them. This also makes text[i] below a valid index.
        if (i == start || i - start > 9 || i == text.size()) return false;
        const double n = std::stod(text.substr(start, i - start));
        switch (text[i]) {
        // The parts add up, in whatever order they come: "+1h30m" gives 3600 + 1800 = 5400, the
        // same as "+90m".
        case 'd': seconds += n * 86400.0; break;
        case 'h': seconds += n * 3600.0; break;
        case 'm': seconds += n * 60.0; break;
        case 's': seconds += n; break;
        default: return false;
        }
        ++i;
    }
    return true;
}

// "+HH:MM" or "-HH:MM", from -12:00 to +14:00: minutes east of UTC.
bool ParseUtcOffset(const std::string& text, int& minutes) {
    // Does no bounds check of its own; the length test comes first in the condition below, so the
    // indices exist by the time it is called.
    auto digit = [&text](size_t i) { return text[i] >= '0' && text[i] <= '9'; };
    if (text.size() != 6 || (text[0] != '+' && text[0] != '-') || !digit(1) || !digit(2) || text[3] != ':' ||
        !digit(4) || !digit(5))
        return false;
    const int hours = (text[1] - '0') * 10 + (text[2] - '0');
    const int mins = (text[4] - '0') * 10 + (text[5] - '0');
    if (mins > 59) return false;
    // The sign covers hours and minutes together: "-05:30" is -(5 * 60 + 30) = -330. The range is
    // tested on the total, so "+14:00" passes with 840 and "+14:30" fails with 870.
    minutes = (text[0] == '-' ? -1 : 1) * (hours * 60 + mins);
    return minutes >= -12 * 60 && minutes <= 14 * 60;
}

// Returns null with the reason in `error` when the running clock is of another kind, so a script
// cannot try to shift real time.
engine::SimulatedClock* Simulated(std::string& error) {
    auto* clock = dynamic_cast<engine::SimulatedClock*>(&engine::Clock::Current());
    if (!clock) error = "the clock is not simulated in this run";
    return clock;
}

// Looked up again by each command that needs it, so no pointer is kept across frames.
engine::EventSystem* Events(std::string& error) {
    engine::EventSystem* es = engine::EventSystem::Current();
    if (!es) error = "no event system in the scene";
    return es;
}

} // namespace

// Turns a script into the flat list that Run takes. Blank lines and lines starting with # are
// skipped but still counted, so messages carry the line number of the text. On failure `error` is
// set and `out` may hold the commands read so far.
bool UiScript::Parse(const std::string& text, std::vector<Command>& out, std::string& error) {
    out.clear();
    // Open repeat blocks: where each starts in `out` and how often it runs.
    struct Block {
        size_t start;
        long count;
        int line;
    };
    // Used as a stack: the innermost open block is at the back, and that is the one an `end`
    // closes.
    std::vector<Block> blocks;
    std::istringstream in(text);
    std::string raw;
    int line = 0;
    while (std::getline(in, raw)) {
        ++line;
        const std::string s = Trim(raw);
        if (s.empty() || s[0] == '#') continue;
        Command c;
        c.line = line;
        const size_t sp = s.find_first_of(" \t");
        c.verb = s.substr(0, sp);
        // The line splits into verb, first word and remainder: `expect A/B "Hello there"` gives
        // the path A/B and the rest Hello there. A path therefore cannot contain spaces.
        std::string tail = sp == std::string::npos ? std::string() : Trim(s.substr(sp));
        const size_t sp2 = tail.find_first_of(" \t");
        c.path = tail.substr(0, sp2);
        c.rest = sp2 == std::string::npos ? std::string() : Trim(tail.substr(sp2));
        // Strips one outer pair of quotes after trimming, so quoting is the way to keep spaces at
        // either end of the text. A rest of "" becomes empty and fails for a verb that needs one.
        if (c.rest.size() >= 2 && c.rest.front() == '"' && c.rest.back() == '"') c.rest = c.rest.substr(1, c.rest.size() - 2);
        const Verb* verb = nullptr;
        for (const Verb& v : Verbs)
            if (c.verb == v.name) verb = &v;
        if (!verb) {
            error = "line " + std::to_string(line) + ": unknown command \"" + c.verb + "\"";
            return false;
        }
        if ((verb->needsPath && c.path.empty()) || (verb->needsRest && c.rest.empty())) {
            error = "line " + std::to_string(line) + ": " + c.verb + " needs more arguments";
            return false;
        }
        double seconds = 0.0;
        int minutes = 0;
        // The parsed value is thrown away, since a command carries text and SetClock parses it
        // again. Testing it here stops a bad value before the first command has changed anything.
        if (c.verb == "clock" && (!ParseDuration(c.path, seconds) || !c.rest.empty())) {
            error = "line " + std::to_string(line) + ": clock wants +DURATION such as +19h, +90m or +30s";
            return false;
        }
        if (c.verb == "timezone" && (!ParseUtcOffset(c.path, minutes) || !c.rest.empty())) {
            error = "line " + std::to_string(line) + ": timezone wants +HH:MM or -HH:MM, from -12:00 to +14:00";
            return false;
        }
        double hz = 0.0;
        if (c.verb == "rate" && (!ParseNumber(c.path, hz) || hz < 10.0 || hz > 1000.0 || !c.rest.empty())) {
            error = "line " + std::to_string(line) + ": rate wants frames per second from 10 to 1000";
            return false;
        }
        if (c.verb == "repeat") {
            double n = 0.0;
            // The count must be a whole number from 1 to 100000, so "2.5" is refused, and the cast
            // to long below is exact.
            if (!ParseNumber(c.path, n) || n < 1.0 || n > 100000.0 || n != std::floor(n)) {
                error = "line " + std::to_string(line) + ": repeat wants a count from 1";
                return false;
            }
            blocks.push_back({out.size(), static_cast<long>(n), line});
            continue;
        }
        if (c.verb == "end") {
            if (blocks.empty()) {
                error = "line " + std::to_string(line) + ": end without repeat";
                return false;
            }
            const Block b = blocks.back();
            blocks.pop_back();
            // Nested counts multiply: check the size before making it.
            const size_t bodySize = out.size() - b.start;
            // The block's first run is already in `out`, so the final size is start + count *
            // bodySize. Dividing instead of multiplying avoids an overflow, and start cannot
            // exceed the maximum because the list is kept within it throughout. With start 2, a
            // body of 3 and a count of 4 the list ends at 14.
            if (bodySize > 0 && static_cast<size_t>(b.count) > (MaxExpandedCommands - b.start) / bodySize) {
                error = "line " + std::to_string(b.line) + ": script too long when expanded";
                return false;
            }
            // A copy is needed because inserting into `out` may move its storage, which would
            // leave iterators into the vector itself dangling.
            const std::vector<Command> body(out.begin() + static_cast<std::ptrdiff_t>(b.start), out.end());
            // Counts from 1 because one run is already there. An inner block is written out before
            // its outer one closes: 2 commands repeated 3 times inside a repeat of 4 give 24. The
            // copies keep their line number, so a failure in a later round still points at the
            // script.
            for (long i = 1; i < b.count; ++i) out.insert(out.end(), body.begin(), body.end());
            continue;
        }
        if (out.size() >= MaxExpandedCommands) {
            error = "line " + std::to_string(line) + ": script too long when expanded";
            return false;
        }
        out.push_back(std::move(c));
    }
    // With several blocks left open, the innermost is the one reported.
    if (!blocks.empty()) {
        error = "line " + std::to_string(blocks.back().line) + ": repeat without end";
        return false;
    }
    return true;
}

// `input` is borrowed and must outlive the runner. Both it and `shot` may be empty: a shot is then
// reported as skipped, while the device commands fail.
UiScript::UiScript(engine::Scene& scene, std::ostream& out, ShotFn shot, engine::InputInjector* input)
    : _scene(scene), _out(out), _shot(std::move(shot)), _input(input) {}

void UiScript::Step() { _scene.Frame(_frameSeconds); }

void UiScript::Wait(double seconds) {
    // Rounds to whole frames: at 50 frames per second 1.5 s is 75 frames, while 0.004 s is 0.2 of
    // a frame and runs none.
    const long frames = std::lround(seconds / _frameSeconds);
    for (long i = 0; i < frames; ++i) Step();
}

bool UiScript::Run(const std::vector<Command>& commands, std::string& error) {
    for (const Command& c : commands) {
        std::string why;
        if (!RunOne(c, why)) {
            error = "line " + std::to_string(c.line) + ": " + c.verb + (c.path.empty() ? "" : " " + c.path) + ": " + why;
            return false;
        }
    }
    return true;
}

// Carries out one command; false means failure, with the reason in `error` and no line number,
// which Run adds.
bool UiScript::RunOne(const Command& c, std::string& error) {
    if (c.verb == "click") return Click(c, error);
    if (c.verb == "back") {
        engine::EventSystem* es = Events(error);
        if (!es) return false;
        // An unused back key is only noted in the output; the script goes on.
        if (!es->BackKey()) _out << "back: no screen took the back key\n";
        Step();
        return true;
    }
    if (c.verb == "wait") {
        double s = 0.0;
        if (!ParseNumber(c.path, s) || s < 0.0) {
            error = "wants a number of seconds, not \"" + c.path + "\"";
            return false;
        }
        Wait(s);
        return true;
    }
    if (c.verb == "steer") return Steer(c, error);
    if (c.verb == "speed") return Speed(c, error);
    if (c.verb == "expect") return Expect(c, error);
    if (c.verb == "visible") return Visible(c, error);
    if (c.verb == "shot") {
        // Without a renderer the command still succeeds, so the same script also runs where
        // nothing is drawn.
        if (!_shot) {
            _out << "shot " << c.path << ": skipped (no renderer in this run)\n";
            return true;
        }
        // No frame is run before the picture, so it shows the state the previous command left.
        if (!_shot(_scene, c.path)) {
            error = "the picture could not be written";
            return false;
        }
        _out << "shot " << c.path << "\n";
        return true;
    }
    if (c.verb == "pref") return Pref(c, error);
    if (c.verb == "waitfor") {
        double s = 0.0;
        if (!ParseNumber(c.rest, s) || s < 0.0) {
            error = "wants a number of seconds, not \"" + c.rest + "\"";
            return false;
        }
        const long frames = std::lround(s / _frameSeconds);
        // The bound is inclusive, so the node is looked for before the first frame as well: with 0
        // seconds there is still one look. The path is resolved anew every time because the node
        // may be created or destroyed between frames.
        for (long i = 0; i <= frames; ++i) {
            engine::Node* node = _scene.FindPath(c.path);
            if (node && node->ActiveInHierarchy()) return true;
            Step();
        }
        error = "not shown within " + c.rest + " s";
        return false;
    }
    if (c.verb == "clock" || c.verb == "timezone") return SetClock(c, error);
    if (c.verb == "rate") return Rate(c, error);
    if (c.verb == "where") return Where(c, error);
    if (c.verb == "screen") {
        // As a resized window: the canvases lay out again for the new size in the next frame.
        const size_t x = c.path.find('x');
        double w = 0.0, h = 0.0;
        // "1280x720" splits at the x into 1280 and 720. The missing x is tested first, so the
        // second substr starts inside the text, and the range is tested before the casts, which
        // drop any fraction.
        if (x == std::string::npos || !ParseNumber(c.path.substr(0, x), w) || !ParseNumber(c.path.substr(x + 1), h) ||
            w < 64 || h < 64 || w > 8192 || h > 8192) {
            error = "wants WIDTHxHEIGHT in pixels (64 to 8192 each)";
            return false;
        }
        engine::Device::SetScreenSize(static_cast<int>(w), static_cast<int>(h));
        Step();
        return true;
    }
    if (c.verb == "mouse" || c.verb == "button" || c.verb == "key" || c.verb == "type" || c.verb == "pad" ||
        c.verb == "focus" || c.verb == "minimise" || c.verb == "restore")
        return Device(c, error);
    if (c.verb == "protect") {
        SnakeGame* game = SnakeGame::Ins();
        if (!game || !game->character) {
            error = "the player has no snake";
            return false;
        }
        // Sets the flag on the player's snake as it is now; no command here clears it.
        game->character->IsShield = true;
        Step();
        return true;
    }
    // Reached by a verb that the table knows but no branch above handles.
    error = "unknown command";
    return false;
}

// Gives the middle of the node's rectangle in screen pixels, whatever its pivot. Without a
// rectangle or a root canvas it returns false and leaves x and y alone.
bool UiScript::ScreenCentre(const engine::Node& node, float& x, float& y) {
    const auto* rt = node.GetComponent<engine::RectTransform>();
    if (!rt || !rt->RootCanvas()) return false;
    const glm::vec2 p = rt->LocalPointToScreen(rt->GetRect().Center());
    x = p.x;
    y = p.y;
    return true;
}

// Taps the node's centre the way a finger would, rather than calling its handler, so a button
// hidden under a dialog fails the script instead of working anyway.
bool UiScript::Click(const Command& c, std::string& error) {
    engine::Node* node = _scene.FindPath(c.path);
    if (!node) {
        error = "no such node";
        return false;
    }
    if (!node->ActiveInHierarchy()) {
        error = "the node is not shown";
        return false;
    }
    float x = 0.0f, y = 0.0f;
    if (!ScreenCentre(*node, x, y)) {
        error = "the node is not on a canvas";
        return false;
    }
    engine::EventSystem* es = Events(error);
    if (!es) return false;
    engine::Node* hit = es->Raycast({x, y});
    // A hit below the node counts too, because a child such as an icon may be what takes the
    // touch. Something else in front is named in the error.
    if (!hit || (hit != node && !hit->IsChildOf(node))) {
        error = "covered by " + (hit ? hit->Path() : std::string("nothing that takes touches"));
        return false;
    }
    // A frame runs between press and release so that the game sees the button held, and another
    // after it so that the result is there for the next command.
    es->PointerDown(TapPointer, {x, y});
    Step();
    es->PointerUp(TapPointer, {x, y});
    Step();
    return true;
}

// Finds the press point for the steering and speeding fingers. A missing game, a missing joystick
// and a hidden one all give the same error.
bool UiScript::JoystickPoint(float& x, float& y, std::string& error) const {
    SnakeGame* game = SnakeGame::Ins();
    UIJoystick* stick = game ? game->joystick : nullptr;
    if (!stick || !stick->GetNode().ActiveInHierarchy()) {
        error = "no joystick on screen (is a match running?)";
        return false;
    }
    if (!ScreenCentre(stick->GetNode(), x, y)) {
        error = "the joystick is not on a canvas";
        return false;
    }
    return true;
}

bool UiScript::Steer(const Command& c, std::string& error) {
    double deg = 0.0;
    if (!ParseNumber(c.path, deg)) {
        error = "wants a heading in degrees, not \"" + c.path + "\"";
        return false;
    }
    engine::EventSystem* es = Events(error);
    if (!es) return false;
    // The finger goes down once and then stays down; no command here lifts it. Later headings are
    // measured from the stored press point, not from where the joystick is by then.
    if (!_steering) {
        if (!JoystickPoint(_steerX, _steerY, error)) return false;
        es->PointerDown(SteerPointer, {_steerX, _steerY});
        _steering = true;
    }
    // Heading h moves along (cos(h - 90), sin(h - 90)) with y up; the screen's y points down.
    const double r = (deg - 90.0) * 3.14159265358979323846 / 180.0;
    // The sine is subtracted because of the flipped y. Heading 90 gives (+120, 0) from the press
    // point, which is right; heading 0 gives (0, +120), down the screen; heading 180 gives (0,
    // -120), up.
    const glm::vec2 to{_steerX + SteerReach * static_cast<float>(std::cos(r)),
                       _steerY - SteerReach * static_cast<float>(std::sin(r))};
    es->PointerMove(SteerPointer, to);
    Step();
    return true;
}

bool UiScript::Speed(const Command& c, std::string& error) {
    if (c.path != "on" && c.path != "off") {
        error = "wants on or off";
        return false;
    }
    engine::EventSystem* es = Events(error);
    if (!es) return false;
    float x = 0.0f, y = 0.0f;
    // Repeating the current state presses or lifts nothing and just runs the frame below, so the
    // finger is not pressed twice.
    if (c.path == "on" && !_speeding) {
        if (!JoystickPoint(x, y, error)) return false;
        // The second finger lands 160 pixels right of and below the joystick's centre, apart from
        // the steering press.
        es->PointerDown(SpeedPointer, {x + 160.0f, y + 160.0f});
        _speeding = true;
    } else if (c.path == "off" && _speeding) {
        const engine::PointerEventData* d = es->PointerData(SpeedPointer);
        // Lifts the finger where the event system last had it, or at the origin when it holds no
        // data for that pointer.
        es->PointerUp(SpeedPointer, d ? d->position : glm::vec2(0.0f));
        _speeding = false;
    }
    Step();
    return true;
}

// Handles the commands that imitate mouse, keyboard, gamepad and window events. They go through
// the injector instead of the event system, and each accepted event is followed by a frame; a
// refused one fails with the injector's reason.
bool UiScript::Device(const Command& c, std::string& error) {
    if (!_input) {
        error = "no device input in this run";
        return false;
    }
    engine::InputInjector& in = *_input;
    using W = engine::InputInjector::WindowChange;
    // "down", "up" or "tap" (down, a frame, up): runs `press` and the frames.
    auto pressed = [this, &error](const std::string& how, const std::function<bool(bool)>& press) {
        if (how == "down" || how == "up") {
            if (!press(how == "down")) return false;
            Step();
            return true;
        }
        if (how == "tap") {
            if (!press(true)) return false;
            Step();
            if (!press(false)) return false;
            Step();
            return true;
        }
        error = "wants down, up or tap, not \"" + how + "\"";
        return false;
    };
    // The injector call is evaluated as the argument, so by the time this runs the event is
    // already in and the frame can process it.
    auto framed = [this](bool ok) {
        if (ok) Step();
        return ok;
    };
    if (c.verb == "mouse") {
        double x = 0.0, y = 0.0;
        if (!ParseNumber(c.path, x) || !ParseNumber(c.rest, y)) {
            error = "wants X Y in pixels";
            return false;
        }
        return framed(in.MouseMove({static_cast<float>(x), static_cast<float>(y)}, error));
    }
    if (c.verb == "button") {
        if (c.path != "left" && c.path != "right") {
            error = "wants left or right";
            return false;
        }
        const bool left = c.path == "left";
        return pressed(c.rest, [&](bool down) { return in.MouseButton(left, down, error); });
    }
    if (c.verb == "key") {
        const std::string name = c.path;
        return pressed(c.rest, [&](bool down) { return in.Key(name, down, error); });
    }
    if (c.verb == "type") {
        // Joins what the parser split at the first gap: `type "a b"` arrives as "a and b", becomes
        // "a b" with both quotes again, and loses them on the next line. However wide the first
        // gap was, it comes back as one space.
        std::string text = c.rest.empty() ? c.path : c.path + " " + c.rest;
        if (text.size() >= 2 && text.front() == '"' && text.back() == '"') text = text.substr(1, text.size() - 2);
        return framed(in.Text(text, error));
    }
    if (c.verb == "focus") {
        if (c.path != "lost" && c.path != "gained") {
            error = "wants lost or gained";
            return false;
        }
        return framed(in.Window(c.path == "lost" ? W::FocusLost : W::FocusGained, error));
    }
    if (c.verb == "minimise") return framed(in.Window(W::Minimised, error));
    if (c.verb == "restore") return framed(in.Window(W::Restored, error));
    // pad ...
    std::istringstream words(c.rest);
    std::vector<std::string> args;
    for (std::string w; words >> w;) args.push_back(w);
    if (c.path == "connect" && args.empty()) return framed(in.PadConnect(error));
    if (c.path == "disconnect" && args.empty()) return framed(in.PadDisconnect(error));
    if (c.path == "stick" && (args.size() == 1 || args.size() == 2)) {
        double deg = 0.0, mag = 1.0;
        // The magnitude is optional and stays at 1 when left out, which is the full deflection
        // allowed.
        if (!ParseNumber(args[0], deg) || (args.size() == 2 && (!ParseNumber(args[1], mag) || mag < 0.0 || mag > 1.0))) {
            error = "wants DEGREES [MAGNITUDE 0..1]";
            return false;
        }
        // Heading h moves along (sin h, cos h) on the screen (y down): 0 down, 90 right.
        const double r = deg * 3.14159265358979323846 / 180.0;
        // The headings match those of `steer`: `pad stick 90 0.5` gives (0.5, 0), half way to the
        // right, and heading 0 gives (0, 1), down.
        const glm::vec2 stick{static_cast<float>(mag * std::sin(r)), static_cast<float>(mag * std::cos(r))};
        return framed(in.PadStick(stick, error));
    }
    if (c.path == "trigger" && args.size() == 1) {
        double v = 0.0;
        if (!ParseNumber(args[0], v) || v < 0.0 || v > 1.0) {
            error = "wants a trigger value from 0 to 1";
            return false;
        }
        return framed(in.PadTrigger(static_cast<float>(v), error));
    }
    if (c.path == "button" && args.size() == 2) {
        const std::string name = args[0];
        return pressed(args[1], [&](bool down) { return in.PadButton(name, down, error); });
    }
    // A known word with the wrong number of arguments ends up here as well.
    error = "wants connect, disconnect, stick DEGREES [MAGNITUDE], trigger VALUE or button NAME down|up|tap";
    return false;
}

bool UiScript::Expect(const Command& c, std::string& error) {
    engine::Node* node = _scene.FindPath(c.path);
    if (!node) {
        error = "no such node";
        return false;
    }
    engine::Text* text = node->GetComponent<engine::Text>();
    // The node's own label takes precedence; otherwise one from below is used, so a button's path
    // is enough to check its caption.
    if (!text) text = node->GetComponentInChildren<engine::Text>(true);
    if (!text) {
        error = "the node has no label";
        return false;
    }
    // The comparison is exact, including case and spaces. No frame is run, so the label is read as
    // the last command left it.
    if (text->text != c.rest) {
        error = "the label " + text->GetNode().Path() + " shows \"" + text->text + "\", not \"" + c.rest + "\"";
        return false;
    }
    return true;
}

bool UiScript::Visible(const Command& c, std::string& error) {
    if (c.rest != "yes" && c.rest != "no") {
        error = "wants yes or no";
        return false;
    }
    engine::Node* node = _scene.FindPath(c.path);
    // A node that does not exist counts as not shown, so `visible A/B no` passes for a path that
    // matches nothing.
    const bool shown = node && node->ActiveInHierarchy();
    if (shown != (c.rest == "yes")) {
        error = std::string(node ? "" : "(no such node) ") + "is " + (shown ? "shown" : "not shown");
        return false;
    }
    return true;
}

bool UiScript::SetClock(const Command& c, std::string& error) {
    engine::SimulatedClock* clock = Simulated(error);
    if (!clock) return false;
    if (c.verb == "clock") {
        double seconds = 0.0;
        if (!ParseDuration(c.path, seconds)) {
            error = "wants +DURATION such as +19h, +90m or +30s";
            return false;
        }
        // Adds the whole duration in one go, without running the frames in between; `wait` is the
        // command that plays time out frame by frame.
        clock->Advance(seconds);
    } else {
        int minutes = 0;
        if (!ParseUtcOffset(c.path, minutes)) {
            error = "wants +HH:MM or -HH:MM";
            return false;
        }
        clock->SetUtcOffsetMinutes(minutes);
    }
    Step(); // the screens see the new time
    return true;
}

// Prints a stored preference and, when a rest is given, compares it with the printed form. An
// absent key can be checked for with `pref KEY (absent)`.
bool UiScript::Pref(const Command& c, std::string& error) {
    const engine::PreferenceStore& store = engine::PreferenceStore::Current();
    std::string value;
    if (!store.HasKey(c.path)) {
        value = "(absent)";
    } else {
        // The stored type is found by trying: a default that comes back means the value is of
        // another type. The marker starts with a control character so that a real string is
        // unlikely to equal it, and NaN plays the same part for floats; what remains is read as an
        // integer.
        static const std::string marker = "\x01(not a string)";
        const std::string s = store.GetString(c.path, marker);
        const float f = store.GetFloat(c.path, std::numeric_limits<float>::quiet_NaN());
        if (s != marker) value = s;
        else if (!std::isnan(f)) {
            std::ostringstream o;
            // The stream's default format applies, so 0.5 prints as 0.5 and 1.0 as 1, and a script
            // has to expect it in that form.
            o << f;
            value = o.str();
        } else value = std::to_string(store.GetInt(c.path, 0));
    }
    _out << "pref " << c.path << " = " << value << "\n";
    if (!c.rest.empty() && c.rest != value) {
        error = "holds \"" + value + "\", not \"" + c.rest + "\"";
        return false;
    }
    return true;
}

bool UiScript::Rate(const Command& c, std::string& error) {
    double hz = 0.0;
    if (!ParseNumber(c.path, hz) || hz < 10.0 || hz > 1000.0) {
        error = "wants frames per second from 10 to 1000";
        return false;
    }
    // At a rate of 50 a frame lasts 0.02 s, so `wait 1` then runs 50 frames. The lower bound also
    // rules out a division by zero. Frames already run are unaffected, and this command runs none.
    _frameSeconds = static_cast<float>(1.0 / hz);
    return true;
}

// Finds the upright screen rectangle around a node, from its UI rectangle when it is on a canvas
// and otherwise from its sprite, its own or one below it. `out` is written only on success.
bool UiScript::DrawnRect(engine::Scene& scene, const engine::Node& node, ScreenRect& out, std::string& error) {
    if (!node.ActiveInHierarchy()) {
        error = "the node is not shown";
        return false;
    }
    // The bounds start inside out, so the first point taken sets both of them.
    glm::vec2 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
    auto take = [&lo, &hi](glm::vec2 p) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    };
    if (const auto* rt = node.GetComponent<engine::RectTransform>(); rt && rt->RootCanvas()) {
        const engine::UIRect r = rt->GetRect();
        // All four corners are taken because under a rotation any of them may be the outermost.
        for (const glm::vec2 corner : {r.min, r.max, glm::vec2(r.min.x, r.max.y), glm::vec2(r.max.x, r.min.y)})
            take(rt->LocalPointToScreen(corner));
    } else {
        const auto* sprite = node.GetComponent<engine::SpriteRenderer>();
        if (!sprite) sprite = node.GetComponentInChildren<engine::SpriteRenderer>();
        const engine::Camera* camera = engine::Camera::Main();
        if (!sprite || !sprite->sprite) {
            error = "the node has neither a rectangle nor a sprite";
            return false;
        }
        // The main camera is global, so it has to be checked that it belongs to this scene and not
        // to another one.
        if (!camera || &camera->GetNode().GetScene() != &scene) {
            error = "no camera draws the world";
            return false;
        }
        // As the renderer draws it: owners hand over what their nodes show, then the placement
        // between the last two steps.
        scene.PrepareDraw();
        const glm::mat4 m = engine::DrawnLocalToWorld(sprite->GetNode());
        const glm::vec2 size = sprite->LocalSize();
        // The pivot is a fraction of the size, and the corners are measured from it: size (2, 1)
        // with pivot (0.5, 0.5) gives corners from (-1, -0.5) to (1, 0.5), and pivot (0, 0) gives
        // (0, 0) to (2, 1).
        const glm::vec2 a = -sprite->sprite->pivot * size, b = (glm::vec2(1.0f) - sprite->sprite->pivot) * size;
        for (const glm::vec2 corner : {a, b, glm::vec2(a.x, b.y), glm::vec2(b.x, a.y)})
            take(camera->WorldToScreen(glm::vec2(m * glm::vec4(corner, 0.0f, 1.0f))));
    }
    out = {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
    return true;
}

bool UiScript::Where(const Command& c, std::string& error) {
    const engine::Node* node = nullptr;
    if (c.path == "@player" || c.path == "@player-tail") {
        SnakeGame* game = SnakeGame::Ins();
        const SnakeObj* snake = game ? game->character : nullptr;
        // Testing the count here also protects the tail lookup below, where SegmentCount() - 1
        // needs at least one segment.
        if (!snake || snake->SegmentCount() == 0) {
            error = "the player has no snake";
            return false;
        }
        const SnakeNode* segment = c.path == "@player" ? snake->head() : snake->Segment(snake->SegmentCount() - 1);
        if (segment) node = &segment->GetNode();
    } else {
        node = _scene.FindPath(c.path);
    }
    if (!node) {
        error = "no such node";
        return false;
    }
    ScreenRect r;
    if (!DrawnRect(_scene, *node, r, error)) return false;
    // Prints x, y, width and height with two fixed decimals, as in "where A/B = 10.00 20.00 100.00
    // 40.00", so the output of two runs can be compared as text.
    _out << fmt::format("where {} = {:.2f} {:.2f} {:.2f} {:.2f}\n", c.path, r.x, r.y, r.w, r.h);
    return true;
}

// Returns 0 when the script ran through, 1 when a command failed and 2 when the script could not
// be read or parsed.
int UiScript::RunFile(const RunOptions& options, std::ostream& out, std::ostream& err) {
    std::ifstream in(options.script);
    if (!in) {
        err << "ui-script: cannot read " << options.script.string() << "\n";
        return 2;
    }
    std::stringstream text;
    text << in.rdbuf();
    std::vector<Command> commands;
    std::string error;
    // Parsing comes before any global is replaced, so these early returns have nothing to put
    // back.
    if (!Parse(text.str(), commands, error)) {
        err << options.script.string() << ": " << error << "\n";
        return 2;
    }

    // SetCurrent hands back the clock it replaces; it is held here until the end of the run. The
    // store below is exchanged in the same way.
    auto previousClock = engine::Clock::SetCurrent(std::make_unique<engine::SimulatedClock>());
    std::unique_ptr<engine::PreferenceStore> previousStore;
    if (!options.dataDir.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(options.dataDir, ec);
        previousStore = engine::PreferenceStore::SetCurrent(
            std::make_unique<engine::PreferenceStore>(options.dataDir / engine::PreferenceStore::FileName));
    } else {
        previousStore = engine::PreferenceStore::SetCurrent(nullptr);
    }
    // The same seed gives the same sequence, which a script needs to meet the same match again.
    engine::Random::Current().Seed(options.seed);
    engine::SpriteLibrary& lib = engine::SpriteLibrary::Current();
    const std::filesystem::path assets = engine::SpriteLibrary::ResolveAssetDir({}, ARVELLA_ASSET_DIR);
    // One known sprite stands for the whole library, so a second run in the same process does not
    // load it again.
    if (!lib.Has("ui/panel")) lib.Load(assets);

    // A scripted run stands in for a phone: its taps and the joystick are fingers.
    const bool touchBefore = engine::Device::HasTouchScreen();
    engine::Device::SetTouchScreen(true);
    int result = 0;
    {
        // Declared first in this block and so destroyed last, after the host, the injector and the
        // runner that work on it. The block closes before the globals are restored, so the
        // teardown still sees the simulated clock and this run's store.
        engine::Scene scene;
        // Declared before the host because the quit callback holds a reference to it.
        bool quit = false;
        Pelora::DesktopHostOptions hostOptions;
        hostOptions.osVersion = options.osVersion;
        hostOptions.player = "Script";
        auto host = InstallDesktopHost(scene, hostOptions, options.dataDir, [&quit] { quit = true; }, UIHome::RankKey);
        if (Pelora::PeloraPlatDesktop* desktop = host->Platform())
            desktop->SetClipShare({options.clipProgram, &ReplayLibrary::FinishedMatch});
        GameSceneOptions go;
        go.osVersion = options.osVersion;
        go.assetDir = assets;
        go.replayDataDir = options.dataDir;
        GameScene::Build(scene, go);
        scene.Frame(FrameSeconds); // the activity's creation, which closes the splash screen
        // The first command starts on a clear screen, the splash faded out and gone.
        auto splashUp = [&scene] { return scene.FindPath("HostOverlay/HostSplash") != nullptr; };
        // The limit of 250 frames keeps a splash that stays up from hanging the run; the commands
        // then start regardless.
        for (int i = 0; i < 250 && splashUp(); ++i) scene.Frame(FrameSeconds);
        std::unique_ptr<engine::InputInjector> input = options.input ? options.input(scene) : nullptr;
        UiScript runner(scene, out, options.shot, input.get());
        if (!runner.Run(commands, error)) {
            err << options.script.string() << ":" << error << "\n";
            result = 1;
        } else if (quit) {
            // A request to exit is just reported and leaves the result at 0.
            out << "the game asked to exit\n";
        }
    }
    // Comes after the scene is gone, so nothing in it notices the change back.
    engine::Device::SetTouchScreen(touchBefore);
    engine::PreferenceStore::SetCurrent(std::move(previousStore));
    engine::Clock::SetCurrent(std::move(previousClock));
    return result;
}

} // namespace Arvella
