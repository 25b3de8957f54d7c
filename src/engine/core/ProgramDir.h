#pragma once
// The folder that holds the running program's executable.
#include <filesystem>

namespace engine {

// The executable's folder with symbolic links resolved (from /proc/self/exe); empty, with
// one log line, when the system does not say.
std::filesystem::path ProgramDir();

} // namespace engine
