/*
 * Keeps scores in an SQLite table, in a file or in memory, and answers rank queries from it.
 * OpenAt checks a file before writing to it and replaces one that is damaged or foreign, saving
 * the readable scores of a damaged one. The queries report errors to OnDamage, which can do the
 * same while the game runs and tells the caller to ask again. _file decides what recovery may do:
 * when it is empty the board lives in memory and nothing is moved aside. _db is either a
 * connection with its schema in place or null, and a query on null yields an empty result.
 */
#include "host/DesktopLeaderboard.h"

#include "engine/core/Log.h"
#include "engine/prefs/StoreFile.h"

#include <sqlite3.h>

#include <limits>

namespace Pelora {

namespace {

// Handed to StoreFile::Inspect along with the table's name; keep it in step with the columns and
// their order in kSchema.
constexpr const char* kColumns = "board,player,score,at,";
// This runs at every successful open, hence IF NOT EXISTS. The UNIQUE rule is what INSERT OR
// IGNORE relies on to store a repeated score once, and the index follows the order in which Top
// reads.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS rank_scores ("
    " board TEXT NOT NULL, player TEXT NOT NULL, score INTEGER NOT NULL, at INTEGER NOT NULL,"
    " UNIQUE(board, player, score));"
    "CREATE INDEX IF NOT EXISTS rank_scores_by_board ON rank_scores(board, score DESC, at);";

// A prepared statement finalised on scope exit.
class Stmt {
public:
    // A null connection or a failed prepare leaves the statement empty, so callers test it before
    // binding. Finalising a null statement does nothing.
    Stmt(sqlite3* db, const char* sql) {
        if (db && sqlite3_prepare_v2(db, sql, -1, &_s, nullptr) != SQLITE_OK) {
            engine::Log().error("Leaderboard: cannot prepare a query: {}", sqlite3_errmsg(db));
            sqlite3_finalize(_s);
            _s = nullptr;
        }
    }
    ~Stmt() { sqlite3_finalize(_s); }
    Stmt(const Stmt&) = delete;
    Stmt& operator=(const Stmt&) = delete;
    explicit operator bool() const { return _s != nullptr; }
    sqlite3_stmt* get() const { return _s; }
    // Parameters count from 1. SQLITE_TRANSIENT makes SQLite copy the text, so v need not outlive
    // the call.
    void Text(int i, const std::string& v) { sqlite3_bind_text(_s, i, v.c_str(), static_cast<int>(v.size()), SQLITE_TRANSIENT); }
    void Int(int i, int64_t v) { sqlite3_bind_int64(_s, i, v); }
    std::string ColText(int i) const {
        const unsigned char* t = sqlite3_column_text(_s, i);
        // Columns count from 0. A NULL value becomes an empty string, because a std::string cannot
        // be made from a null pointer.
        return t ? reinterpret_cast<const char*>(t) : "";
    }

private:
    sqlite3_stmt* _s = nullptr;
};

// More distinct scores than one computer's players make in years; a damaged tree that
// seems to hold more is not read further.
constexpr size_t MaxSavedScores = 100000;

// For one score this reads "1 score could be read back"; for 12 with cut set, "12 scores could be
// read back; the rest of the file could not be read".
std::string SavedLine(size_t saved, bool cut) {
    return std::to_string(saved) + (saved == 1 ? " score" : " scores") + " could be read back" +
           (cut ? "; the rest of the file could not be read" : "");
}

} // namespace

DesktopLeaderboard::DesktopLeaderboard() { OpenAt(":memory:"); }

// _file is set before OpenAt, which needs it to move a bad file aside. It is cleared before
// falling back to memory, so later damage handling leaves the file alone.
DesktopLeaderboard::DesktopLeaderboard(const std::filesystem::path& file) : _file(file) {
    if (OpenAt(file.string())) return;
    _file.clear();
    engine::Log().error("Leaderboard: cannot use '{}'; scores are kept in memory for this run", file.string());
    OpenAt(":memory:");
}

DesktopLeaderboard::~DesktopLeaderboard() {
    if (_db) sqlite3_close_v2(_db);
}

// Opens target and sets _db on success; on failure _db stays null. afterMove marks the second try,
// made after a bad file was moved away: that try moves nothing, so the recursion goes one level
// deep at most.
bool DesktopLeaderboard::OpenAt(const std::string& target, bool afterMove) {
    if (_db) sqlite3_close_v2(_db);
    _db = nullptr;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(target.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        engine::Log().error("Leaderboard: cannot open '{}': {}", target, db ? sqlite3_errmsg(db) : "out of memory");
        // SQLite usually hands out a connection even when opening fails, and it must be closed
        // too; closing null does nothing.
        sqlite3_close_v2(db);
        return false;
    }
    // Waits up to 5000 ms for a lock held by another connection before a query fails as busy.
    sqlite3_busy_timeout(db, 5000);
    // Nothing is written before the file is known to be a sound leaderboard (or empty):
    // a damaged or foreign file is moved aside untouched and a fresh board started.
    engine::StoreFile::Result look = engine::StoreFile::Inspect(db, "rank_scores", kColumns);
    // Such a file is a proper leaderboard but could take no new scores, so it goes the way of a
    // damaged one: its rows are copied into a fresh file.
    if (look.verdict == engine::StoreFile::Verdict::Ours && engine::StoreFile::ReadOnlyByFormat(db)) {
        look.verdict = engine::StoreFile::Verdict::Damaged;
        look.reason = "a write format SQLite cannot write";
    }
    // A file that could not be examined is left where it is, since nothing shows that it is bad.
    if (look.verdict == engine::StoreFile::Verdict::Unread) {
        engine::Log().error("Leaderboard: cannot read '{}': {}", target, look.reason);
        sqlite3_close_v2(db);
        return false;
    }
    if (look.verdict != engine::StoreFile::Verdict::Ours) {
        // A damaged board's readable scores go into the fresh one; another program's file
        // is only moved aside.
        bool cut = false;
        const std::vector<SavedScore> saved = look.verdict == engine::StoreFile::Verdict::Damaged && !afterMove && !_file.empty()
                                                  ? ReadableScores(db, cut)
                                                  : std::vector<SavedScore>{};
        // The scores had to be read before this, and the connection must be closed before its file
        // is moved.
        sqlite3_close_v2(db);
        if (afterMove || _file.empty()) return false;
        std::filesystem::path movedTo;
        std::string moveError;
        if (!engine::StoreFile::MoveAside(_file, movedTo, moveError)) {
            engine::Log().error("Leaderboard: '{}' is {} ({}) and could not be moved aside: {}", target,
                                look.verdict == engine::StoreFile::Verdict::Damaged ? "damaged" : "not a leaderboard",
                                look.reason, moveError);
            return false;
        }
        // This sets _db to the fresh board, which PutBack below writes to.
        if (!OpenAt(target, true)) return false;
        const bool damaged = look.verdict == engine::StoreFile::Verdict::Damaged;
        // The scores are written back inside this call's arguments: PutBack runs here and its
        // count goes into the message, so the call cannot be dropped as mere logging.
        engine::Log().error("Leaderboard: '{}' is {} ({}); moved it to {} and started a fresh board{}", target,
                            damaged ? "damaged" : "not a leaderboard", look.reason, movedTo.string(),
                            damaged ? "; " + SavedLine(PutBack(saved), cut) : std::string());
        return true;
    }
    char* error = nullptr;
    if (sqlite3_exec(db, kSchema, nullptr, nullptr, &error) != SQLITE_OK) {
        engine::Log().error("Leaderboard: '{}' is not usable: {}", target, error ? error : "unknown error");
        sqlite3_free(error);
        sqlite3_close_v2(db);
        return false;
    }
    // Set last, so a connection whose schema failed is never kept.
    _db = db;
    return true;
}

// True also when the same board, player and score are already stored: the insert is then ignored
// and the earlier time stays. Uploading 50 at time 100 and again at 200 leaves one row with time
// 100.
bool DesktopLeaderboard::Upload(const std::string& board, const std::string& player, int score, int64_t at) {
    Stmt s(_db, "INSERT OR IGNORE INTO rank_scores(board, player, score, at) VALUES(?1, ?2, ?3, ?4)");
    if (!s) return false;
    s.Text(1, board);
    s.Text(2, player);
    s.Int(3, score);
    s.Int(4, at);
    if (const int rc = sqlite3_step(s.get()); rc != SQLITE_DONE) {
        // The message is fetched before OnDamage, which may close this connection and replace _db.
        // The failed score is reported as false even if a fresh board is now in place.
        engine::Log().error("Leaderboard: cannot record a score: {}", sqlite3_errmsg(_db));
        OnDamage(rc);
        return false;
    }
    return true;
}

// True means _db has been replaced and the query may be asked again; false means the error was not
// damage or no recovery is allowed. Repeated queries come to an end because the recoveries are
// counted and a board in memory has an empty _file.
bool DesktopLeaderboard::OnDamage(int rc) const {
    // A fresh board that keeps failing as damaged (a failing disk) is not replaced for ever.
    if (!engine::StoreFile::IsDamage(rc) || _file.empty() || _recoveries >= MaxRecoveries) return false;
    // Found damaged while running: moved aside like a file found damaged at launch, so
    // no later query reads wrong places from it. Queries are const to callers; the board
    // object itself never is.
    auto* self = const_cast<DesktopLeaderboard*>(this);
    ++self->_recoveries;
    bool cut = false;
    // Read through the damaged connection while it is still open; after the move, this list is all
    // that is carried over.
    const std::vector<SavedScore> saved = ReadableScores(self->_db, cut);
    // The query that met the damage still holds its statement: close_v2 lets the
    // connection go once that is finalised.
    sqlite3_close_v2(self->_db);
    self->_db = nullptr;
    std::filesystem::path movedTo;
    std::string moveError;
    const std::string target = _file.string();
    if (engine::StoreFile::MoveAside(_file, movedTo, moveError) && self->OpenAt(target, true)) {
        // As in OpenAt, PutBack runs as an argument of this log call.
        engine::Log().error("Leaderboard: '{}' was found damaged; moved it to {} and started a fresh board; {}", target,
                            movedTo.string(), SavedLine(self->PutBack(saved), cut));
        return true;
    }
    engine::Log().error("Leaderboard: '{}' was found damaged; scores are kept in memory for this run", target);
    // Reached when the move or the reopening failed. Clearing _file first makes the board count as
    // one in memory, so a later error does not start another recovery.
    self->_file.clear();
    self->OpenAt(":memory:");
    self->PutBack(saved);
    return true;
}

// Collects the rows that can be read and have the right form. cut becomes true when ReadRows
// reports a cut or when a row was skipped here.
std::vector<DesktopLeaderboard::SavedScore> DesktopLeaderboard::ReadableScores(sqlite3* db, bool& cut) {
    std::vector<SavedScore> out;
    size_t odd = 0;
    cut = engine::StoreFile::ReadRows(db, "rank_scores", "board, player, score, at", MaxSavedScores, [&](sqlite3_stmt* row) {
        // In these rows board is column 1, player 2, score 3 and at 4. SQLite can store other
        // types than a column declares, so the types are checked before the values are used.
        const bool shaped = sqlite3_column_type(row, 1) == SQLITE_TEXT && sqlite3_column_type(row, 2) == SQLITE_TEXT &&
                            sqlite3_column_type(row, 3) == SQLITE_INTEGER && sqlite3_column_type(row, 4) == SQLITE_INTEGER;
        const int64_t score = sqlite3_column_int64(row, 3);
        // A score outside int is skipped and not wrapped to a wrong number: 3000000000 would not
        // fit.
        if (!shaped || score < std::numeric_limits<int>::min() || score > std::numeric_limits<int>::max()) {
            ++odd;
            return;
        }
        auto text = [&](int i) {
            const unsigned char* t = sqlite3_column_text(row, i); // null only when out of memory
            // The byte count is asked for after the text, as SQLite requires for a matching
            // length, and keeps zero bytes inside a name.
            return t ? std::string(reinterpret_cast<const char*>(t), static_cast<size_t>(sqlite3_column_bytes(row, i)))
                     : std::string();
        };
        out.push_back({text(1), {text(2), static_cast<int>(score), sqlite3_column_int64(row, 4)}});
    });
    cut = cut || odd > 0;
    return out;
}

// Writes the scores in one transaction and returns how many were stored, or 0 when the commit
// fails and all of it is rolled back. The inner scope finalises the statement before COMMIT.
size_t DesktopLeaderboard::PutBack(const std::vector<SavedScore>& scores) {
    if (scores.empty()) return 0;
    size_t put = 0;
    sqlite3_exec(_db, "BEGIN", nullptr, nullptr, nullptr);
    {
        Stmt s(_db, "INSERT OR IGNORE INTO rank_scores(board, player, score, at) VALUES(?1, ?2, ?3, ?4)");
        for (const SavedScore& saved : scores) {
            if (!s) break;
            // A statement that has been stepped must be reset before it takes new values; on the
            // first pass this changes nothing.
            sqlite3_reset(s.get());
            s.Text(1, saved.board);
            s.Text(2, saved.entry.player);
            s.Int(3, saved.entry.score);
            s.Int(4, saved.entry.at);
            // An ignored duplicate finishes normally but changes no row, so it adds 0: five scores
            // with one repeated count as 4.
            if (sqlite3_step(s.get()) == SQLITE_DONE) put += static_cast<size_t>(sqlite3_changes(_db));
        }
    }
    if (sqlite3_exec(_db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
        engine::Log().error("Leaderboard: cannot write back the scores read from the damaged file: {}", sqlite3_errmsg(_db));
        sqlite3_exec(_db, "ROLLBACK", nullptr, nullptr, nullptr);
        return 0;
    }
    return put;
}

std::vector<RankEntry> DesktopLeaderboard::Top(const std::string& board, int limit) const {
    std::vector<RankEntry> out;
    // Equal scores go to the earlier one, then to the row stored first: 90 at time 20, 90 at time
    // 10 and 70 come out as 90 (10), 90 (20), 70. SQLite takes a negative limit as no limit.
    Stmt s(_db, "SELECT player, score, at FROM rank_scores WHERE board = ?1 ORDER BY score DESC, at ASC, rowid ASC LIMIT ?2");
    if (!s) return out;
    s.Text(1, board);
    s.Int(2, limit);
    int rc;
    while ((rc = sqlite3_step(s.get())) == SQLITE_ROW)
        out.push_back({s.ColText(0), sqlite3_column_int(s.get(), 1), sqlite3_column_int64(s.get(), 2)});
    // The loop also ends on an error. The rows gathered so far are then dropped, so callers get a
    // complete list or an empty one.
    if (rc != SQLITE_DONE) {
        engine::Log().error("Leaderboard: cannot read the top scores: {}", sqlite3_errmsg(_db));
        if (OnDamage(rc)) return Top(board, limit); // asked again of the board made from what could be read
        return {};
    }
    return out;
}

std::optional<RankEntry> DesktopLeaderboard::Best(const std::string& board, const std::string& player, int* place) const {
    Stmt s(_db, "SELECT score, at FROM rank_scores WHERE board = ?1 AND player = ?2 ORDER BY score DESC, at ASC LIMIT 1");
    if (!s) return std::nullopt;
    s.Text(1, board);
    s.Text(2, player);
    // SQLITE_DONE here means the player has no score on this board: nothing is logged and place is
    // left untouched.
    if (const int rc = sqlite3_step(s.get()); rc != SQLITE_ROW) {
        if (rc != SQLITE_DONE) {
            engine::Log().error("Leaderboard: cannot read a best score: {}", sqlite3_errmsg(_db));
            if (OnDamage(rc)) return Best(board, player, place);
        }
        return std::nullopt;
    }
    RankEntry best{player, sqlite3_column_int(s.get(), 0), sqlite3_column_int64(s.get(), 1)};
    if (place) {
        // Counts the rows ahead of this one, by higher score or by the same score at an earlier
        // time. With 90, 80 at time 5 and 80 at time 9, the last has two ahead and place 3. Rows
        // are counted, not players, matching the list Top gives. If the query cannot be prepared,
        // place stays 0 and the score is still returned.
        Stmt p(_db, "SELECT COUNT(*) FROM rank_scores WHERE board = ?1 AND (score > ?2 OR (score = ?2 AND at < ?3))");
        *place = 0;
        if (p) {
            p.Text(1, board);
            p.Int(2, best.score);
            p.Int(3, best.at);
            if (const int rc = sqlite3_step(p.get()); rc == SQLITE_ROW) {
                *place = sqlite3_column_int(p.get(), 0) + 1;
            } else {
                engine::Log().error("Leaderboard: cannot count places: {}", sqlite3_errmsg(_db));
                // Both queries are run again, so that the score and its place come from the same
                // board.
                if (OnDamage(rc)) return Best(board, player, place);
                return std::nullopt;
            }
        }
    }
    return best;
}

} // namespace Pelora
