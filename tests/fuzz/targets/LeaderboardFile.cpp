// Whole leaderboard files: a refused file is moved aside unchanged; an accepted one gives
// sorted tops and true places.
#include "fuzz/FuzzTargets.h"
#include "host/DesktopLeaderboard.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace fuzz {

namespace {
std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
} // namespace

int LeaderboardFile(const uint8_t* data, size_t size) {
    QuietLog();
    ClearScratch();
    const std::filesystem::path dir = ScratchDir();
    const std::filesystem::path file = dir / Pelora::DesktopLeaderboard::FileName;
    const std::string original(reinterpret_cast<const char*>(data), size);
    std::ofstream(file, std::ios::binary) << original;
    {
        Pelora::DesktopLeaderboard board(file);
        board.Upload("b", "Fuzz", 500, 1);
        const auto top = board.Top("b", 50);
        for (size_t i = 1; i < top.size(); ++i)
            FUZZ_CHECK("leaderboard_file", top[i - 1].score >= top[i].score, "the top scores are not sorted");
        int place = 0;
        if (const auto best = board.Best("b", "Fuzz", &place)) {
            FUZZ_CHECK("leaderboard_file", best->score >= 500, "the best score is below an upload");
            FUZZ_CHECK("leaderboard_file", place >= 1, "place " + std::to_string(place));
        }
    }
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        if (name.find(".broken-") == std::string::npos || name.ends_with("-journal") || name.ends_with("-wal") ||
            name.ends_with("-shm"))
            continue;
        FUZZ_CHECK("leaderboard_file", ReadAll(entry.path()) == original, "a refused file was changed");
    }
    return 0;
}

} // namespace fuzz
