#pragma once
// Where the program keeps its files (preference store, screenshots).
#include <filesystem>
#include <string>

namespace engine {

class DataDir {
public:
    static constexpr const char* AppFolder = "arvella";

    // The data folder: `overrideDir` when given (--data-dir), else $XDG_DATA_HOME/arvella,
    // else ~/.local/share/arvella. The folder is created when missing; a failure to
    // create it is logged and the path is still returned (the store then runs in memory).
    static std::filesystem::path Resolve(const std::string& overrideDir = {});

    // The same rule on explicit values instead of the environment; creates nothing.
    // An empty or relative XDG_DATA_HOME is ignored, as the XDG rules require.
    static std::filesystem::path Choose(const std::string& overrideDir, const std::string& xdgDataHome,
                                        const std::string& home);

    // Creates `dir` (and its parents) when missing. False, with a log line, on failure.
    static bool Ensure(const std::filesystem::path& dir);
};

} // namespace engine
