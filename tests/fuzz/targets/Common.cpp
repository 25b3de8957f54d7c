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
    // Never destroyed: the exit handler below still needs it after static destructors ran.
    static const std::string& dir = *new std::string([] {
        // In memory where the machine has a tmpfs for it: the file targets write, rename and
        // sync whole SQLite files for every input, ten times faster there than on a disk,
        // while the store still meets real files, renames and locks.
        std::error_code ec;
        const std::filesystem::path shm = "/dev/shm";
        const std::filesystem::path base =
            std::filesystem::is_directory(shm, ec) && access(shm.c_str(), W_OK | X_OK) == 0 ? shm
                                                                                          : std::filesystem::temp_directory_path();
        const auto path = base / ("arvella-fuzz-" + std::to_string(getpid()));
        std::filesystem::create_directories(path, ec);
        // Removed when the process exits; a failed check (an abort) leaves it to look at.
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(ScratchDir(), ignored);
        });
        return path.string();
    }());
    return dir;
}

void ClearScratch() {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(ScratchDir(), ec)) std::filesystem::remove_all(entry.path(), ec);
}

} // namespace fuzz
