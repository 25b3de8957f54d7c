/*
 * Asks Linux for the target of the process's own executable link and returns its parent folder, or
 * an empty path.
 */
#include "engine/core/ProgramDir.h"

#include "engine/core/Log.h"

namespace engine {

std::filesystem::path ProgramDir() {
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec || exe.empty()) {
        Log().warn("Cannot tell where the program lives: {}", ec ? ec.message() : "no path");
        return {};
    }
    return exe.parent_path();
}

} // namespace engine
