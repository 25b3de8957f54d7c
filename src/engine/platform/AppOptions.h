#pragma once
// The desktop program's command line.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine {

struct AppOptions {
    std::string dataDir;                 // --data-dir DIR
    std::optional<uint64_t> seed;        // --seed N
    int osVersion = 34;                  // --os-version N (the host's OS version)
    std::string screenshotFile;          // --screenshot FILE
    double screenshotAfter = 0.0;        // --after SECONDS
    int windowWidth = 720;               // --windowed WxH
    int windowHeight = 1280;
    bool windowedGiven = false;
    bool help = false;                   // --help

    // Parses `args` (without the program name). False with `error` set on an unknown flag,
    // a missing value or a value out of range.
    static bool Parse(const std::vector<std::string>& args, AppOptions& out, std::string& error);
    static bool Parse(int argc, char** argv, AppOptions& out, std::string& error);
    static std::string Usage(const std::string& program);
};

} // namespace engine
