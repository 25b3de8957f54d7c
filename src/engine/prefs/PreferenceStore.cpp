#include "engine/prefs/PreferenceStore.h"

#include "engine/core/Log.h"

#include <sqlite3.h>

#include <cfloat>
#include <chrono>
#include <cmath>
#include <ctime>
#include <limits>
#include <mutex>
#include <system_error>
#include <utility>

namespace engine {

namespace {

const char* KindName(PreferenceKind kind) {
    switch (kind) {
    case PreferenceKind::Int: return "an int";
    case PreferenceKind::Float: return "a float";
    case PreferenceKind::String: return "a string";
    }
    return "an unknown kind";
}

// Runs a statement that yields at most one text row (pragmas, counts). Returns the
// SQLite result code; `out` receives the first column of the first row.
int QueryText(sqlite3* db, const char* sql, std::string* out = nullptr) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(stmt);
        return rc;
    }
    int rows = 0;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        // Several rows (integrity reports) are joined; a few are enough for a log line.
        if (out && rows++ < 4) {
            const unsigned char* text = sqlite3_column_text(stmt, 0);
            if (!out->empty()) *out += "; ";
            *out += text ? reinterpret_cast<const char*>(text) : "";
        }
    }
    sqlite3_finalize(stmt);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

std::string Timestamp() {
    std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
    localtime_r(&now, &local);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y%m%d-%H%M%S", &local);
    return buffer;
}

std::mutex& CurrentMutex() {
    static std::mutex mutex;
    return mutex;
}

std::unique_ptr<PreferenceStore>& CurrentSlot() {
    static std::unique_ptr<PreferenceStore> current;
    return current;
}

} // namespace

// One prepared statement, reset after every use so it never holds a read lock.
class PreferenceStore::Statement {
public:
    Statement(sqlite3* db, const char* sql) : _db(db) {
        if (sqlite3_prepare_v2(db, sql, -1, &_stmt, nullptr) != SQLITE_OK) {
            sqlite3_finalize(_stmt);
            _stmt = nullptr;
        }
    }
    ~Statement() { sqlite3_finalize(_stmt); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool Valid() const { return _stmt != nullptr; }
    sqlite3_stmt* Get() const { return _stmt; }
    const char* Error() const { return sqlite3_errmsg(_db); }

    // Clears bindings and the cursor.
    void Reset() const {
        sqlite3_reset(_stmt);
        sqlite3_clear_bindings(_stmt);
    }

private:
    sqlite3* _db;
    sqlite3_stmt* _stmt = nullptr;
};

struct PreferenceStore::Entry {
    PreferenceKind kind = PreferenceKind::Int;
    int valueType = SQLITE_NULL;
    int64_t intValue = 0;
    double floatValue = 0.0;
    std::string stringValue;
};

struct PreferenceStore::OpenResult {
    bool ok = false;
    // True when the file itself is at fault (corrupt, not a database, foreign schema), so
    // moving it aside will help; false for locks, missing folders and the like.
    bool fileAtFault = false;
    std::string reason;
};

PreferenceStore::PreferenceStore() { OpenInMemory(); }

PreferenceStore::PreferenceStore(const std::filesystem::path& file) : _file(file) {
    if (_file.empty()) {
        OpenInMemory();
        return;
    }
    OpenFile();
}

PreferenceStore::~PreferenceStore() { CloseConnection(); }

void PreferenceStore::OpenFile() {
    const std::string where = _file.string();
    OpenResult first = TryOpen(where);
    if (first.ok) return;
    CloseConnection();

    std::string message;
    if (first.fileAtFault) {
        std::filesystem::path movedTo;
        std::string moveError;
        if (MoveAside(movedTo, moveError)) {
            OpenResult fresh = TryOpen(where);
            if (fresh.ok) {
                Log().error("Preference store {} is unreadable ({}); moved it to {} and started a fresh store",
                            where, first.reason, movedTo.string());
                return;
            }
            CloseConnection();
            message = fmt::format("Preference store {} is unreadable ({}); moved it to {}, but a fresh store "
                                  "could not be opened ({}); settings are kept in memory for this run",
                                  where, first.reason, movedTo.string(), fresh.reason);
        } else {
            message = fmt::format("Preference store {} is unreadable ({}) and could not be moved aside ({}); "
                                  "settings are kept in memory for this run",
                                  where, first.reason, moveError);
        }
    } else {
        message = fmt::format("Preference store {} could not be opened ({}); settings are kept in memory for this run",
                              where, first.reason);
    }
    Log().error("{}", message);
    _file.clear();
    OpenInMemory();
}

void PreferenceStore::OpenInMemory() {
    OpenResult result = TryOpen(":memory:");
    if (!result.ok) {
        // Only an out-of-memory condition gets here; every call then reads defaults.
        Log().error("In-memory preference store could not be created ({})", result.reason);
        CloseConnection();
    }
}

PreferenceStore::OpenResult PreferenceStore::TryOpen(const std::string& target) {
    OpenResult result;
    auto fail = [&](int rc, const std::string& what) {
        const int primary = rc & 0xff;
        result.fileAtFault = !(primary == SQLITE_BUSY || primary == SQLITE_LOCKED || primary == SQLITE_NOMEM ||
                               primary == SQLITE_CANTOPEN || primary == SQLITE_OK);
        result.reason = what + ": " + (_db ? sqlite3_errmsg(_db) : sqlite3_errstr(rc));
        return result;
    };

    int rc = sqlite3_open_v2(target.c_str(), &_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) return fail(rc, "open");
    sqlite3_busy_timeout(_db, BusyTimeoutMs);

    // Look before touching anything: a file that is not ours must stay byte for byte as
    // it was, so it can be inspected after it has been moved aside.
    std::string check;
    if ((rc = QueryText(_db, "PRAGMA quick_check", &check)) != SQLITE_OK) return fail(rc, "integrity check");
    if (check != "ok") {
        result.fileAtFault = true;
        result.reason = "integrity check: " + check;
        return result;
    }
    std::string objects;
    if ((rc = QueryText(_db, "SELECT count(*) FROM sqlite_master", &objects)) != SQLITE_OK) return fail(rc, "schema");
    if (objects != "0") {
        std::string columns;
        sqlite3_stmt* stmt = nullptr;
        rc = sqlite3_prepare_v2(_db, "SELECT name, pk FROM pragma_table_info('prefs') ORDER BY cid", -1, &stmt,
                                nullptr);
        while (rc == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW) {
            const unsigned char* name = sqlite3_column_text(stmt, 0);
            columns += name ? reinterpret_cast<const char*>(name) : "";
            columns += sqlite3_column_int(stmt, 1) ? "*," : ",";
        }
        sqlite3_finalize(stmt);
        if (rc != SQLITE_OK) return fail(rc, "schema");
        if (columns != "key*,kind,value,") {
            result.fileAtFault = true;
            result.reason = columns.empty() ? "no preference table" : "unexpected preference table layout";
            return result;
        }
    }

    const bool inMemory = target == ":memory:";
    std::string mode;
    if ((rc = QueryText(_db, "PRAGMA journal_mode=WAL", &mode)) != SQLITE_OK) return fail(rc, "journal mode");
    if (!inMemory && mode != "wal")
        Log().warn("Preference store {} runs in journal mode '{}' instead of WAL", target, mode);
    if ((rc = QueryText(_db, "PRAGMA synchronous=FULL")) != SQLITE_OK) return fail(rc, "synchronous");

    // IF NOT EXISTS: another process may have created the table since we looked.
    rc = QueryText(_db, "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value)");
    if (rc != SQLITE_OK) return fail(rc, "create table");

    _select = std::make_unique<Statement>(_db, "SELECT kind, value FROM prefs WHERE key = ?1");
    _upsert = std::make_unique<Statement>(
        _db, "INSERT INTO prefs (key, kind, value) VALUES (?1, ?2, ?3) "
             "ON CONFLICT (key) DO UPDATE SET kind = excluded.kind, value = excluded.value");
    if (!_select->Valid() || !_upsert->Valid()) return fail(sqlite3_errcode(_db), "prepare");

    result.ok = true;
    return result;
}

void PreferenceStore::CloseConnection() {
    _select.reset();
    _upsert.reset();
    if (_db) sqlite3_close_v2(_db);
    _db = nullptr;
}

bool PreferenceStore::MoveAside(std::filesystem::path& movedTo, std::string& error) const {
    const std::string base = _file.string() + ".broken-" + Timestamp();
    movedTo = base;
    std::error_code ec;
    for (int n = 1; std::filesystem::exists(movedTo, ec); ++n) movedTo = base + "-" + std::to_string(n);

    std::filesystem::rename(_file, movedTo, ec);
    if (ec) {
        error = ec.message();
        return false;
    }
    // The journal files belong to the broken database: keep them with it, so that
    // SQLite never replays them into the fresh one.
    for (const char* suffix : {"-wal", "-shm"}) {
        const std::filesystem::path side = _file.string() + suffix;
        if (!std::filesystem::exists(side, ec)) continue;
        std::filesystem::rename(side, movedTo.string() + suffix, ec);
        if (ec) std::filesystem::remove(side, ec);
    }
    return true;
}

bool PreferenceStore::Read(std::string_view key, PreferenceKind kind, Entry& out) const {
    if (!_select) return false;
    const Statement& st = *_select;
    sqlite3_bind_text(st.Get(), 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    const int rc = sqlite3_step(st.Get());
    bool found = false;
    if (rc == SQLITE_ROW) {
        found = true;
        out.kind = static_cast<PreferenceKind>(sqlite3_column_int(st.Get(), 0));
        out.valueType = sqlite3_column_type(st.Get(), 1);
        out.intValue = sqlite3_column_int64(st.Get(), 1);
        out.floatValue = sqlite3_column_double(st.Get(), 1);
        const unsigned char* text = sqlite3_column_text(st.Get(), 1);
        out.stringValue.assign(text ? reinterpret_cast<const char*>(text) : "",
                               static_cast<size_t>(sqlite3_column_bytes(st.Get(), 1)));
    } else if (rc != SQLITE_DONE) {
        Log().error("Preference '{}' could not be read: {}", key, st.Error());
    }
    st.Reset();
    if (!found) return false;

    static constexpr int expectedType[] = {SQLITE_INTEGER, SQLITE_FLOAT, SQLITE_TEXT};
    if (out.kind != kind) {
        if (out.kind == PreferenceKind::Int || out.kind == PreferenceKind::Float || out.kind == PreferenceKind::String)
            Log().warn("Preference '{}' holds {}, not {}; reading the default", key, KindName(out.kind),
                       KindName(kind));
        else
            Log().warn("Preference '{}' has an unknown kind; reading the default", key);
        return false;
    }
    if (out.valueType != expectedType[static_cast<int>(kind)]) {
        Log().warn("Preference '{}' holds a damaged value; reading the default", key);
        return false;
    }
    return true;
}

bool PreferenceStore::HasKey(std::string_view key) const {
    if (!_select) return false;
    const Statement& st = *_select;
    sqlite3_bind_text(st.Get(), 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    const int rc = sqlite3_step(st.Get());
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) Log().error("Preference '{}' could not be read: {}", key, st.Error());
    st.Reset();
    return rc == SQLITE_ROW;
}

int PreferenceStore::GetInt(std::string_view key, int defaultValue) const {
    Entry entry;
    if (!Read(key, PreferenceKind::Int, entry)) return defaultValue;
    if (entry.intValue < std::numeric_limits<int>::min() || entry.intValue > std::numeric_limits<int>::max()) {
        Log().warn("Preference '{}' holds {}, outside the 32-bit range; reading the default", key, entry.intValue);
        return defaultValue;
    }
    return static_cast<int>(entry.intValue);
}

float PreferenceStore::GetFloat(std::string_view key, float defaultValue) const {
    Entry entry;
    if (!Read(key, PreferenceKind::Float, entry)) return defaultValue;
    if (std::isfinite(entry.floatValue) && std::fabs(entry.floatValue) > FLT_MAX) {
        Log().warn("Preference '{}' holds {}, outside the float range; reading the default", key, entry.floatValue);
        return defaultValue;
    }
    return static_cast<float>(entry.floatValue);
}

std::string PreferenceStore::GetString(std::string_view key, std::string_view defaultValue) const {
    Entry entry;
    if (!Read(key, PreferenceKind::String, entry)) return std::string(defaultValue);
    return entry.stringValue;
}

template <typename Bind>
bool PreferenceStore::Write(std::string_view key, PreferenceKind kind, Bind bind) {
    if (!_upsert) {
        Log().error("Preference '{}' not written: the store is not open", key);
        return false;
    }
    const Statement& st = *_upsert;
    sqlite3_bind_text(st.Get(), 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int(st.Get(), 2, static_cast<int>(kind));
    bind(st.Get());
    const int rc = sqlite3_step(st.Get());
    const bool ok = rc == SQLITE_DONE;
    if (!ok) Log().error("Preference '{}' not written: {}", key, st.Error());
    st.Reset();
    if (ok) ++_writeCount;
    return ok;
}

bool PreferenceStore::SetInt(std::string_view key, int value) {
    return Write(key, PreferenceKind::Int, [value](sqlite3_stmt* s) { sqlite3_bind_int(s, 3, value); });
}

bool PreferenceStore::SetFloat(std::string_view key, float value) {
    if (std::isnan(value)) {
        // SQLite cannot hold NaN (it would come back as NULL); keep the old value.
        Log().error("Preference '{}' not written: the value is not a number", key);
        return false;
    }
    return Write(key, PreferenceKind::Float,
                 [value](sqlite3_stmt* s) { sqlite3_bind_double(s, 3, static_cast<double>(value)); });
}

bool PreferenceStore::SetString(std::string_view key, std::string_view value) {
    return Write(key, PreferenceKind::String, [value](sqlite3_stmt* s) {
        sqlite3_bind_text(s, 3, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
    });
}

bool PreferenceStore::Save() {
    if (!_db) return false;
    if (IsInMemory()) return true;
    int logFrames = 0, checkpointed = 0;
    const int rc = sqlite3_wal_checkpoint_v2(_db, nullptr, SQLITE_CHECKPOINT_PASSIVE, &logFrames, &checkpointed);
    if (rc != SQLITE_OK) {
        Log().error("Preference store {} could not be saved: {}", _file.string(), sqlite3_errmsg(_db));
        return false;
    }
    return true;
}

PreferenceStore& PreferenceStore::Open(const std::filesystem::path& dataDir) {
    std::error_code ec;
    std::filesystem::create_directories(dataDir, ec);
    SetCurrent(std::make_unique<PreferenceStore>(dataDir / FileName));
    return Current();
}

PreferenceStore& PreferenceStore::Current() {
    std::lock_guard<std::mutex> lock(CurrentMutex());
    auto& slot = CurrentSlot();
    if (!slot) slot = std::make_unique<PreferenceStore>();
    return *slot;
}

std::unique_ptr<PreferenceStore> PreferenceStore::SetCurrent(std::unique_ptr<PreferenceStore> store) {
    std::lock_guard<std::mutex> lock(CurrentMutex());
    return std::exchange(CurrentSlot(), std::move(store));
}

} // namespace engine
