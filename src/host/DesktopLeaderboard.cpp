#include "host/DesktopLeaderboard.h"

#include "engine/core/Log.h"
#include "engine/prefs/StoreFile.h"

#include <sqlite3.h>

namespace Pelora {

namespace {

constexpr const char* kColumns = "board,player,score,at,";
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS rank_scores ("
    " board TEXT NOT NULL, player TEXT NOT NULL, score INTEGER NOT NULL, at INTEGER NOT NULL,"
    " UNIQUE(board, player, score));"
    "CREATE INDEX IF NOT EXISTS rank_scores_by_board ON rank_scores(board, score DESC, at);";

// A prepared statement finalised on scope exit.
class Stmt {
public:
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
    void Text(int i, const std::string& v) { sqlite3_bind_text(_s, i, v.c_str(), static_cast<int>(v.size()), SQLITE_TRANSIENT); }
    void Int(int i, int64_t v) { sqlite3_bind_int64(_s, i, v); }
    std::string ColText(int i) const {
        const unsigned char* t = sqlite3_column_text(_s, i);
        return t ? reinterpret_cast<const char*>(t) : "";
    }

private:
    sqlite3_stmt* _s = nullptr;
};

} // namespace

DesktopLeaderboard::DesktopLeaderboard() { OpenAt(":memory:"); }

DesktopLeaderboard::DesktopLeaderboard(const std::filesystem::path& file) : _file(file) {
    if (OpenAt(file.string())) return;
    _file.clear();
    engine::Log().error("Leaderboard: cannot use '{}'; scores are kept in memory for this run", file.string());
    OpenAt(":memory:");
}

DesktopLeaderboard::~DesktopLeaderboard() {
    if (_db) sqlite3_close(_db);
}

bool DesktopLeaderboard::OpenAt(const std::string& target, bool afterMove) {
    if (_db) sqlite3_close(_db);
    _db = nullptr;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(target.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        engine::Log().error("Leaderboard: cannot open '{}': {}", target, db ? sqlite3_errmsg(db) : "out of memory");
        sqlite3_close(db);
        return false;
    }
    sqlite3_busy_timeout(db, 5000);
    // Nothing is written before the file is known to be a sound leaderboard (or empty):
    // a damaged or foreign file is moved aside untouched and a fresh board started.
    const engine::StoreFile::Result look = engine::StoreFile::Inspect(db, "rank_scores", kColumns);
    if (look.verdict == engine::StoreFile::Verdict::Unread) {
        engine::Log().error("Leaderboard: cannot read '{}': {}", target, look.reason);
        sqlite3_close(db);
        return false;
    }
    if (look.verdict != engine::StoreFile::Verdict::Ours) {
        sqlite3_close(db);
        if (afterMove || _file.empty()) return false;
        std::filesystem::path movedTo;
        std::string moveError;
        if (!engine::StoreFile::MoveAside(_file, movedTo, moveError)) {
            engine::Log().error("Leaderboard: '{}' is {} ({}) and could not be moved aside: {}", target,
                                look.verdict == engine::StoreFile::Verdict::Damaged ? "damaged" : "not a leaderboard",
                                look.reason, moveError);
            return false;
        }
        engine::Log().error("Leaderboard: '{}' is {} ({}); moved it to {} and started a fresh board", target,
                            look.verdict == engine::StoreFile::Verdict::Damaged ? "damaged" : "not a leaderboard",
                            look.reason, movedTo.string());
        return OpenAt(target, true);
    }
    char* error = nullptr;
    if (sqlite3_exec(db, kSchema, nullptr, nullptr, &error) != SQLITE_OK) {
        engine::Log().error("Leaderboard: '{}' is not usable: {}", target, error ? error : "unknown error");
        sqlite3_free(error);
        sqlite3_close(db);
        return false;
    }
    _db = db;
    return true;
}

bool DesktopLeaderboard::Upload(const std::string& board, const std::string& player, int score, int64_t at) {
    Stmt s(_db, "INSERT OR IGNORE INTO rank_scores(board, player, score, at) VALUES(?1, ?2, ?3, ?4)");
    if (!s) return false;
    s.Text(1, board);
    s.Text(2, player);
    s.Int(3, score);
    s.Int(4, at);
    if (const int rc = sqlite3_step(s.get()); rc != SQLITE_DONE) {
        engine::Log().error("Leaderboard: cannot record a score: {}", sqlite3_errmsg(_db));
        OnDamage(rc);
        return false;
    }
    return true;
}

void DesktopLeaderboard::OnDamage(int rc) const {
    if (!engine::StoreFile::IsDamage(rc) || _file.empty()) return;
    // Found damaged while running: moved aside like a file found damaged at launch, so
    // no later query reads wrong places from it. Queries are const to callers; the board
    // object itself never is.
    auto* self = const_cast<DesktopLeaderboard*>(this);
    sqlite3_close(self->_db);
    self->_db = nullptr;
    std::filesystem::path movedTo;
    std::string moveError;
    const std::string target = _file.string();
    if (engine::StoreFile::MoveAside(_file, movedTo, moveError) && self->OpenAt(target, true)) {
        engine::Log().error("Leaderboard: '{}' was found damaged; moved it to {} and started a fresh board", target,
                            movedTo.string());
        return;
    }
    engine::Log().error("Leaderboard: '{}' was found damaged; scores are kept in memory for this run", target);
    self->_file.clear();
    self->OpenAt(":memory:");
}

std::vector<RankEntry> DesktopLeaderboard::Top(const std::string& board, int limit) const {
    std::vector<RankEntry> out;
    Stmt s(_db, "SELECT player, score, at FROM rank_scores WHERE board = ?1 ORDER BY score DESC, at ASC, rowid ASC LIMIT ?2");
    if (!s) return out;
    s.Text(1, board);
    s.Int(2, limit);
    int rc;
    while ((rc = sqlite3_step(s.get())) == SQLITE_ROW)
        out.push_back({s.ColText(0), sqlite3_column_int(s.get(), 1), sqlite3_column_int64(s.get(), 2)});
    if (rc != SQLITE_DONE) {
        engine::Log().error("Leaderboard: cannot read the top scores: {}", sqlite3_errmsg(_db));
        OnDamage(rc);
        return {};
    }
    return out;
}

std::optional<RankEntry> DesktopLeaderboard::Best(const std::string& board, const std::string& player, int* place) const {
    Stmt s(_db, "SELECT score, at FROM rank_scores WHERE board = ?1 AND player = ?2 ORDER BY score DESC, at ASC LIMIT 1");
    if (!s) return std::nullopt;
    s.Text(1, board);
    s.Text(2, player);
    if (const int rc = sqlite3_step(s.get()); rc != SQLITE_ROW) {
        if (rc != SQLITE_DONE) {
            engine::Log().error("Leaderboard: cannot read a best score: {}", sqlite3_errmsg(_db));
            OnDamage(rc);
        }
        return std::nullopt;
    }
    RankEntry best{player, sqlite3_column_int(s.get(), 0), sqlite3_column_int64(s.get(), 1)};
    if (place) {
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
                OnDamage(rc);
                return std::nullopt;
            }
        }
    }
    return best;
}

} // namespace Pelora
