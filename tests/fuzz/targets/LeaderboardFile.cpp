// Whole leaderboard files: a refused file is moved aside unchanged; an accepted one gives
// sorted tops and true places.
#include "StoreFiles.h"
#include "fuzz/FuzzTargets.h"
#include "host/DesktopLeaderboard.h"

#include <filesystem>

namespace fuzz {

int LeaderboardFile(const uint8_t* data, size_t size) {
    QuietLog();
    ClearScratch();
    const std::filesystem::path dir = ScratchDir();
    const std::filesystem::path file = dir / Pelora::DesktopLeaderboard::FileName;
    const std::string original(reinterpret_cast<const char*>(data), size);
    testutil::WriteFile(file, original);
    {
        // The board is closed at the end of this block, so the moved-aside copies are compared
        // only once it has let go of its files.
        Pelora::DesktopLeaderboard board(file);
        board.Upload("b", "Fuzz", 500, 1);
        const auto top = board.Top("b", 50);
        for (size_t i = 1; i < top.size(); ++i)
            FUZZ_CHECK("leaderboard_file", top[i - 1].score >= top[i].score, "the top scores are not sorted");
        int place = 0;
        if (const auto best = board.Best("b", "Fuzz", &place)) {
            // The input may itself hold a valid row for "Fuzz" above 500, so the upload gives only
            // a lower bound, not an exact score.
            FUZZ_CHECK("leaderboard_file", best->score >= 500, "the best score is below an upload");
            FUZZ_CHECK("leaderboard_file", place >= 1, "place " + std::to_string(place));
        }
    }
    // A file that was accepted may leave nothing here, and then the loop checks nothing; only a
    // refusal has bytes to compare.
    for (const auto& kept : testutil::MovedAside(dir))
        FUZZ_CHECK("leaderboard_file", testutil::ReadFile(kept) == original, "a refused file was changed");
    return 0;
}

} // namespace fuzz
