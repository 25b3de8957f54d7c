#pragma once
// Settings of the desktop host, taken from the command line (and the environment for the
// no-fill switch, so it can be tried without changing how the game is started).
#include <filesystem>
#include <string>
#include <vector>

namespace Pelora {

struct DesktopHostOptions {
    static constexpr int DefaultOsVersion = 34;
    static constexpr const char* NoFillEnv = "ARVELLA_AD_NO_FILL";

    int osVersion = DefaultOsVersion;         // --os-version N: what AppOSVersion answers
    bool rewardNoFill = false;                // --ad-no-fill or ARVELLA_AD_NO_FILL=1: rewarded videos report no fill
    float rewardSeconds = 5.0f;               // length of the rewarded video's countdown
    std::filesystem::path dataDir;            // where the leaderboard file lives; empty: in memory
    std::string player;                       // the name on the leaderboard; empty: $USER, else "You"

    // Reads --os-version N and --ad-no-fill; other arguments are left to their owners.
    // A bad --os-version value is logged and the default kept. `noFillEnv` is the value
    // of ARVELLA_AD_NO_FILL (nullptr when unset): "1", "true" or "yes" switch no-fill on.
    static DesktopHostOptions Parse(const std::vector<std::string>& args, const char* noFillEnv);
    static DesktopHostOptions FromCommandLine(int argc, const char* const* argv);

    std::string PlayerName() const;
};

} // namespace Pelora
