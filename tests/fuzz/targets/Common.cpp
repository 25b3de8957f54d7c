#include "fuzz/FuzzTargets.h"

#include "engine/core/Log.h"

#include <unistd.h>

#include <filesystem>

namespace fuzz {

void QuietLog() {
    static const bool once = [] {
        engine::Log().set_level(spdlog::level::off);
        return true;
    }();
    (void)once;
}

const std::string& ScratchDir() {
    static const std::string dir = [] {
        const auto path = std::filesystem::temp_directory_path() / ("arvella-fuzz-" + std::to_string(getpid()));
        std::filesystem::create_directories(path);
        // Removed when the process ends, normally or through a failed check.
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(std::filesystem::temp_directory_path() / ("arvella-fuzz-" + std::to_string(getpid())), ec);
        });
        return path.string();
    }();
    return dir;
}

void ClearScratch() {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(ScratchDir(), ec)) std::filesystem::remove_all(entry.path(), ec);
}

} // namespace fuzz
