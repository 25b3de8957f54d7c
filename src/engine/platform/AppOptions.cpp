/*
 * Turns command-line arguments into an AppOptions and builds the usage text. The argc/argv
 * overload drops the program name and hands the rest to the vector overload, which walks the list
 * once, splits each argument into a flag and an optional inline value, and checks values as it
 * meets them. The first problem ends the parse with false and a message in error; the rule that
 * ties two options together waits until the walk is over.
 */
#include "engine/platform/AppOptions.h"

#include <charconv>
#include <cmath>

namespace engine {
namespace {

// The number must fill the whole text: for "12a" from_chars stops before end, and a value too
// large for N is reported through ec. Leading spaces and a plus sign are refused, as is a minus
// when N is unsigned.
template <typename N>
bool ParseNumber(const std::string& text, N& out) {
    if (text.empty()) return false;
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && p == end;
}

// stod throws when the text holds no number or one out of range; the catch turns both into false.
bool ParseSeconds(const std::string& text, double& out) {
    try {
        size_t used = 0;
        out = std::stod(text, &used);
        // stod stops at the first character it cannot use, so "2s" gives used 1 against a size of
        // 2 and fails. It also accepts "inf" and "nan", which isfinite rejects.
        return used == text.size() && std::isfinite(out) && out >= 0.0;
    } catch (...) {
        return false;
    }
}

} // namespace

bool AppOptions::Parse(int argc, char** argv, AppOptions& out, std::string& error) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    return Parse(args, out, error);
}

bool AppOptions::Parse(const std::vector<std::string>& args, AppOptions& out, std::string& error) {
    // Clears whatever an earlier parse left; after a failure, out still holds the options read
    // before the bad one.
    out = AppOptions{};
    bool afterGiven = false;
    for (size_t i = 0; i < args.size(); ++i) {
        std::string flag = args[i], value;
        bool inlineValue = false;
        // Only the first equals sign splits, so "--data-dir=a=b" gives the folder "a=b".
        if (const size_t eq = flag.find('='); flag.starts_with("--") && eq != std::string::npos) {
            value = flag.substr(eq + 1);
            flag.resize(eq);
            inlineValue = true;
        }
        auto takeValue = [&]() -> bool {
            // An empty inline value, as in "--seed=", counts as present; the option's own check
            // then rejects it.
            if (inlineValue) return true;
            if (i + 1 >= args.size()) {
                error = flag + " needs a value";
                return false;
            }
            // Moves the loop's own index, so the next pass starts after the value.
            value = args[++i];
            return true;
        };
        if (flag == "--help" || flag == "-h") {
            out.help = true;
        } else if (flag == "--data-dir") {
            if (!takeValue()) return false;
            if (value.empty()) {
                error = "--data-dir needs a folder";
                return false;
            }
            out.dataDir = value;
        } else if (flag == "--seed") {
            uint64_t seed = 0;
            if (!takeValue()) return false;
            if (!ParseNumber(value, seed)) {
                error = "--seed wants a whole number, not \"" + value + "\"";
                return false;
            }
            out.seed = seed;
        } else if (flag == "--os-version") {
            if (!takeValue()) return false;
            if (!ParseNumber(value, out.osVersion) || out.osVersion < 1 || out.osVersion > 1000) {
                error = "--os-version wants a number from 1 to 1000, not \"" + value + "\"";
                return false;
            }
        } else if (flag == "--screenshot") {
            if (!takeValue()) return false;
            if (value.empty()) {
                error = "--screenshot needs a file name";
                return false;
            }
            out.screenshotFile = value;
        } else if (flag == "--after") {
            if (!takeValue()) return false;
            if (!ParseSeconds(value, out.screenshotAfter) || out.screenshotAfter > 3600.0) {
                error = "--after wants seconds from 0 to 3600, not \"" + value + "\"";
                return false;
            }
            afterGiven = true;
        } else if (flag == "--windowed") {
            if (!takeValue()) return false;
            const size_t x = value.find_first_of("xX");
            int w = 0, h = 0;
            // For "1280x720" x is 4, so the parts are "1280" and "720". A second x stays in the
            // height part and makes ParseNumber fail.
            if (x == std::string::npos || !ParseNumber(value.substr(0, x), w) || !ParseNumber(value.substr(x + 1), h) ||
                w < 64 || h < 64 || w > 16384 || h > 16384) {
                error = "--windowed wants WIDTHxHEIGHT (64 to 16384 each), not \"" + value + "\"";
                return false;
            }
            out.windowWidth = w;
            out.windowHeight = h;
            out.windowedGiven = true;
        } else {
            // No value was taken, so args[i] is still the whole argument, including any "=value".
            error = "unknown option \"" + args[i] + "\"";
            return false;
        }
    }
    // Checked after the loop because --after may come before --screenshot.
    if (afterGiven && out.screenshotFile.empty()) {
        error = "--after only makes sense with --screenshot FILE";
        return false;
    }
    return true;
}

std::string AppOptions::Usage(const std::string& program) {
    return "usage: " + program +
           " [--data-dir DIR] [--seed N] [--os-version N] [--windowed WxH]\n"
           "       [--screenshot FILE --after SECONDS]\n"
           "  --data-dir DIR        where settings and screenshots are kept\n"
           "  --seed N              seed of the random generator\n"
           "  --os-version N        the host's OS version (default 34)\n"
           "  --windowed WxH        window size in points (default: as it was left, at first\n"
           "                        1280x720 fitted to the screen; a portrait size such as\n"
           "                        720x1280 gives the phone layout)\n"
           "  --screenshot FILE     save a PNG of the frame drawn after --after seconds, then quit\n";
}

} // namespace engine
