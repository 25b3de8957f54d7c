#pragma once
// The desktop host's leaderboard: every distinct score a player uploads to a board, kept
// in its own SQLite file in the data folder. All values reach SQL as bound parameters.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

struct sqlite3;

namespace Pelora {

struct RankEntry {
    std::string player;
    int score = 0;
    int64_t at = 0; // milliseconds since the epoch of the first upload of this score
};

class DesktopLeaderboard {
public:
    static constexpr const char* FileName = "leaderboard.sqlite3";

    // An in-memory board (forgets everything on exit).
    DesktopLeaderboard();
    // Opens or creates `file`. A file that is damaged (full integrity check) or not a
    // leaderboard is moved aside untouched and a fresh board started; a file that cannot
    // be opened at all is logged once and the board runs in memory instead.
    explicit DesktopLeaderboard(const std::filesystem::path& file);
    ~DesktopLeaderboard();
    DesktopLeaderboard(const DesktopLeaderboard&) = delete;
    DesktopLeaderboard& operator=(const DesktopLeaderboard&) = delete;

    // Records `score` for `player`; uploading the same score again changes nothing.
    bool Upload(const std::string& board, const std::string& player, int score, int64_t at);
    // The best `limit` scores of the board, highest first (earlier first on a tie).
    std::vector<RankEntry> Top(const std::string& board, int limit = 10) const;
    // The player's best score on the board and its place (1 = first), if they have one.
    std::optional<RankEntry> Best(const std::string& board, const std::string& player, int* place = nullptr) const;

    bool IsInMemory() const { return _file.empty(); }

private:
    bool OpenAt(const std::string& target, bool afterMove = false);
    // A query met a damaged file: the rest of the run keeps its scores in memory.
    void OnDamage(int rc) const;

    std::filesystem::path _file;
    sqlite3* _db = nullptr;
};

} // namespace Pelora
