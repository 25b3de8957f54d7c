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
    // leaderboard is moved aside untouched and a fresh board started, holding the scores
    // that could still be read from a damaged one; a file that cannot be opened at all is
    // logged once and the board runs in memory instead.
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
    // A query met a damaged file: it is moved aside like a file found damaged at launch
    // and its readable scores go into a fresh board (in memory when none can be made).
    // True when that happened, so the query can be asked again.
    bool OnDamage(int rc) const;
    // A score read back from a damaged file.
    struct SavedScore {
        std::string board;
        RankEntry entry;
    };
    // Every row of a damaged board that can still be read and has the types of a score.
    static std::vector<SavedScore> ReadableScores(sqlite3* db, bool& cut);
    // Adds scores read back from a damaged file; returns how many were new.
    size_t PutBack(const std::vector<SavedScore>& scores);

    static constexpr int MaxRecoveries = 3;

    std::filesystem::path _file;
    sqlite3* _db = nullptr;
    int _recoveries = 0; // damaged files replaced while running
};

} // namespace Pelora
