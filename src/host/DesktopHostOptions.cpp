/*
 * Builds the desktop host's settings from the environment and the command line. FromCommandLine
 * gathers both and hands them to Parse, which reads no global state and so gives the same result
 * for the same input.
 */
#include "host/DesktopHostOptions.h"

#include "engine/core/Log.h"

#include <charconv>
#include <cstdlib>

namespace Pelora {

DesktopHostOptions DesktopHostOptions::Parse(const std::vector<std::string>& args, const char* noFillEnv) {
    DesktopHostOptions o;
    if (noFillEnv) {
        // The match is exact and case-sensitive. The variable can switch no-fill on but cannot
        // cancel --ad-no-fill, which is read afterwards.
        const std::string v = noFillEnv;
        o.rewardNoFill = v == "1" || v == "true" || v == "yes";
    }
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--ad-no-fill") {
            o.rewardNoFill = true;
        } else if (a == "--os-version" || a.rfind("--os-version=", 0) == 0) {
            std::string value;
            if (a == "--os-version") {
                // Takes the next argument as the value and steps past it. With none left, the
                // value stays empty and is refused below like any other bad number.
                if (i + 1 < args.size()) value = args[++i];
            } else {
                value = a.substr(13);
            }
            int n = 0;
            const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
            // The whole text must be a number: "34" passes, while "34x", "+34", "0" and an empty
            // value are refused, as is one too large for int.
            if (ec != std::errc() || end != value.data() + value.size() || n <= 0) {
                engine::Log().warn("--os-version wants a positive whole number, got '{}'; using {}", value,
                                   DefaultOsVersion);
                continue;
            }
            o.osVersion = n;
        }
    }
    return o;
}

DesktopHostOptions DesktopHostOptions::FromCommandLine(int argc, const char* const* argv) {
    std::vector<std::string> args;
    // Starts at 1 because argv[0] is the program's name.
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    return Parse(args, std::getenv(NoFillEnv));
}

std::string DesktopHostOptions::PlayerName() const {
    if (!player.empty()) return player;
    if (const char* user = std::getenv("USER"); user && *user) return user;
    return "You";
}

} // namespace Pelora
