/*
 * Picks the folder for the program's data and makes sure it exists. Resolve gathers the
 * environment values and the home folder, passes them to Choose, which applies the order of
 * preference without creating anything, then calls Ensure on the result.
 */
#include "engine/prefs/DataDir.h"

#include "engine/core/Log.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <system_error>
#include <vector>

namespace engine {

namespace {

// Treats an unset variable like an empty one; a std::string must not be built from a null pointer.
std::string EnvOrEmpty(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// $HOME, or the account's home folder when HOME is not set.
std::string HomeFolder() {
    std::string home = EnvOrEmpty("HOME");
    if (!home.empty()) return home;
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf gives -1 when the system states no limit, hence the fallback size.
    std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    // A return of 0 with a null `found` means the account has no entry. pw_dir points into
    // `buffer`, so it is copied into the returned string before the buffer goes.
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir)
        return found->pw_dir;
    return "";
}

} // namespace

std::filesystem::path DataDir::Choose(const std::string& overrideDir, const std::string& xdgDataHome,
                                      const std::string& home) {
    std::error_code ec;
    if (!overrideDir.empty()) {
        // Made absolute so that a later change of working folder does not move the data.
        std::filesystem::path chosen = std::filesystem::absolute(overrideDir, ec);
        return ec ? std::filesystem::path(overrideDir) : chosen;
    }
    if (!xdgDataHome.empty() && std::filesystem::path(xdgDataHome).is_absolute())
        return std::filesystem::path(xdgDataHome) / AppFolder;
    if (!home.empty()) return std::filesystem::path(home) / ".local" / "share" / AppFolder;
    // No home at all (a bare service account): keep the files next to the program's working folder.
    return std::filesystem::current_path(ec) / AppFolder;
}

bool DataDir::Ensure(const std::filesystem::path& dir) {
    std::error_code ec;
    if (std::filesystem::is_directory(dir, ec)) return true;
    std::filesystem::create_directories(dir, ec);
    if (ec || !std::filesystem::is_directory(dir)) {
        Log().error("Data folder {} could not be created ({})", dir.string(),
                    ec ? ec.message() : "a file of that name is in the way");
        return false;
    }
    return true;
}

std::filesystem::path DataDir::Resolve(const std::string& overrideDir) {
    const std::string xdg = EnvOrEmpty("XDG_DATA_HOME");
    const std::string home = HomeFolder();
    std::filesystem::path dir = Choose(overrideDir, xdg, home);
    // Mirrors the conditions under which Choose falls through to the working folder; keep the two
    // in step.
    if (overrideDir.empty() && !std::filesystem::path(xdg).is_absolute() && home.empty())
        Log().warn("No home folder known; keeping data in {}", dir.string());
    Ensure(dir);
    return dir;
}

} // namespace engine
