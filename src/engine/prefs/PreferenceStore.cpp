#include "engine/prefs/PreferenceStore.h"

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/prefs/StoreFile.h"

#include <sqlite3.h>

#include <cctype>
#include <cerrno>
#include <cfloat>
#include <cmath>
#include <ctime>
#include <limits>
#include <mutex>
#include <set>
#include <system_error>
#include <utility>
#include <vector>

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

// A file URI for `path`, with every character outside the unreserved set escaped.
std::string FileUri(const std::string& path, const char* query) {
    static const char hex[] = "0123456789ABCDEF";
    std::string uri = "file:";
    for (unsigned char c : path) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '.' || c == '_' || c == '~') {
            uri += static_cast<char>(c);
        } else {
            uri += '%';
            uri += hex[c >> 4];
            uri += hex[c & 15];
        }
    }
    return uri + "?" + query;
}

bool IsDamage(int rc) { return StoreFile::IsDamage(rc); }

// What a failure of the machine (not of the file) means for the player.
StoreFault MachineFault(int rc, int systemErrno) {
    if (systemErrno == ENOSPC || systemErrno == EDQUOT) return StoreFault::DiskFull;
    if (systemErrno == EROFS || systemErrno == EACCES || systemErrno == EPERM) return StoreFault::ReadOnly;
    switch (rc & 0xff) {
    case SQLITE_FULL: return StoreFault::DiskFull;
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_AUTH:
    case SQLITE_CANTOPEN: return StoreFault::ReadOnly;
    default: return StoreFault::IoError;
    }
}

const char* AccessName(PreferenceStore::Access access) {
    switch (access) {
    case PreferenceStore::Access::ReadOnly: return "read-only";
    case PreferenceStore::Access::Immutable: return "immutable";
    default: return "read-write";
    }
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

const char* StoreFaultName(StoreFault fault) {
    switch (fault) {
    case StoreFault::None: return "none";
    case StoreFault::DiskFull: return "the disk is full";
    case StoreFault::ReadOnly: return "the data folder is read-only";
    case StoreFault::IoError: return "the disk reports errors";
    }
    return "unknown";
}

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

// One row as it is stored: the kind column and the value with its SQLite type.
struct PreferenceStore::Entry {
    int kind = static_cast<int>(PreferenceKind::Int);
    int valueType = SQLITE_NULL;
    int64_t intValue = 0;
    double floatValue = 0.0;
    std::string stringValue;

    // Reads columns `first` (kind) and `first` + 1 (value) of the current row.
    static Entry FromRow(sqlite3_stmt* stmt, int first) {
        Entry e;
        e.kind = sqlite3_column_int(stmt, first);
        e.valueType = sqlite3_column_type(stmt, first + 1);
        e.intValue = sqlite3_column_int64(stmt, first + 1);
        e.floatValue = sqlite3_column_double(stmt, first + 1);
        const void* bytes = e.valueType == SQLITE_BLOB ? sqlite3_column_blob(stmt, first + 1)
                                                       : static_cast<const void*>(sqlite3_column_text(stmt, first + 1));
        e.stringValue.assign(bytes ? static_cast<const char*>(bytes) : "",
                             static_cast<size_t>(sqlite3_column_bytes(stmt, first + 1)));
        return e;
    }

    // Binds the kind to parameter `first` and the value, with its own type, to `first` + 1.
    void Bind(sqlite3_stmt* stmt, int first) const {
        sqlite3_bind_int(stmt, first, kind);
        switch (valueType) {
        case SQLITE_INTEGER: sqlite3_bind_int64(stmt, first + 1, intValue); break;
        case SQLITE_FLOAT: sqlite3_bind_double(stmt, first + 1, floatValue); break;
        case SQLITE_TEXT:
            sqlite3_bind_text(stmt, first + 1, stringValue.data(), static_cast<int>(stringValue.size()),
                              SQLITE_TRANSIENT);
            break;
        case SQLITE_BLOB:
            sqlite3_bind_blob(stmt, first + 1, stringValue.data(), static_cast<int>(stringValue.size()),
                              SQLITE_TRANSIENT);
            break;
        default: sqlite3_bind_null(stmt, first + 1); break;
        }
    }
};

struct PreferenceStore::OpenResult {
    bool ok = false;
    // True when the file itself is at fault (corrupt, not a database, foreign schema), so
    // moving it aside will help; false for full disks, locks, missing folders and the like.
    bool fileAtFault = false;
    int rc = SQLITE_OK;
    int systemErrno = 0;
    std::string reason;
};

// The rows that could be read from a damaged file, and the keys of those that could not.
struct PreferenceStore::Salvage {
    std::vector<std::pair<std::string, Entry>> rows;
    std::vector<std::string> lost;
    bool rowsCut = false; // a damaged stretch of the table was skipped

    static Salvage From(const std::string& file);
};

namespace {
constexpr size_t MaxSalvagedRows = 100000;
} // namespace

PreferenceStore::Salvage PreferenceStore::Salvage::From(const std::string& file) {
    Salvage out;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close_v2(db);
        return out;
    }
    out.rowsCut = StoreFile::ReadRows(db, "prefs", "key, kind, value", MaxSalvagedRows, [&](sqlite3_stmt* scan) {
        const unsigned char* key = sqlite3_column_text(scan, 1);
        out.rows.emplace_back(
            std::string(key ? reinterpret_cast<const char*>(key) : "", static_cast<size_t>(sqlite3_column_bytes(scan, 1))),
            Entry::FromRow(scan, 2));
    });

    // The key index may outlive the table's damage: it names what was lost.
    std::set<std::string, std::less<>> saved;
    for (const auto& row : out.rows) saved.insert(row.first);
    sqlite3_stmt* keys = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT key FROM prefs ORDER BY key", -1, &keys, nullptr) == SQLITE_OK) {
        // The same guard against a cycle as above: the keys must climb.
        std::string previous;
        size_t listed = 0;
        while (sqlite3_step(keys) == SQLITE_ROW && listed++ < MaxSalvagedRows) {
            const unsigned char* key = sqlite3_column_text(keys, 0);
            std::string name(key ? reinterpret_cast<const char*>(key) : "", static_cast<size_t>(sqlite3_column_bytes(keys, 0)));
            if (listed > 1 && name <= previous) break;
            previous = name;
            if (!saved.contains(name)) out.lost.push_back(std::move(name));
        }
    }
    sqlite3_finalize(keys);
    sqlite3_close_v2(db);
    return out;
}

PreferenceStore::PreferenceStore() { OpenInMemory(); }

PreferenceStore::PreferenceStore(const std::filesystem::path& file) : _file(file) {
    if (_file.empty()) {
        OpenInMemory();
        return;
    }
    OpenFile();
}

PreferenceStore::Batch::Batch(PreferenceStore& store) : _store(store) { ++_store._batchDepth; }

PreferenceStore::Batch::~Batch() {
    if (--_store._batchDepth == 0) _store.Flush();
}

PreferenceStore::~PreferenceStore() {
    _batchDepth = 0; // a Batch never outlives its store; the last write-back is not held up
    if (!_held.empty() && !Flush())
        Log().error("Preference store {}: {} changes could not be written back ({}) and are lost",
                    _file.string(), _held.size(), StoreFaultName(_fault));
    CloseConnection();
}

void PreferenceStore::OpenFile() {
    OpenResult result = TryOpen(_file.string(), Access::ReadWrite);
    if (result.ok) return;
    CloseConnection();
    if (result.fileAtFault) {
        Recover(result.reason);
    } else {
        NoteFault(result.rc, result.systemErrno, "open: " + result.reason);
        OpenForReading();
    }
}

void PreferenceStore::OpenInMemory() {
    OpenResult result = TryOpen(":memory:", Access::ReadWrite);
    if (!result.ok) {
        // Only an out-of-memory condition gets here; changes are then only held.
        Log().error("In-memory preference store could not be created ({})", result.reason);
        CloseConnection();
    }
}

void PreferenceStore::OpenForReading(bool quiet) {
    std::error_code ec;
    if (!std::filesystem::exists(_file, ec)) return; // nothing to read: every key reads its default
    // Read-only first; without a writable -shm file (full disk, read-only folder) a WAL
    // store can still be read as immutable.
    for (Access access : {Access::ReadOnly, Access::Immutable}) {
        OpenResult result = TryOpen(_file.string(), access);
        if (result.ok) {
            if (!quiet) Log().warn("Preference store {} is opened {}", _file.string(), AccessName(access));
            return;
        }
        CloseConnection();
        if (result.fileAtFault) {
            // Damaged where it cannot be moved aside: leave it for a launch that can.
            if (!quiet) Log().error("Preference store {} cannot be read ({}); every setting reads its default",
                        _file.string(), result.reason);
            return;
        }
    }
    if (!quiet) Log().error("Preference store {} cannot be read; every setting reads its default", _file.string());
}

PreferenceStore::OpenResult PreferenceStore::TryOpen(const std::string& target, Access access) {
    OpenResult result;
    auto fail = [&](int rc, const std::string& what) {
        result.rc = rc;
        result.systemErrno = _db ? sqlite3_system_errno(_db) : 0;
        result.fileAtFault = IsDamage(rc);
        result.reason = what + ": " + (_db ? sqlite3_errmsg(_db) : sqlite3_errstr(rc));
        return result;
    };
    auto damaged = [&](const std::string& why) {
        result.fileAtFault = true;
        result.rc = SQLITE_CORRUPT;
        result.reason = why;
        return result;
    };

    const bool inMemory = target == ":memory:";
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    std::string name = target;
    if (access == Access::ReadOnly) flags = SQLITE_OPEN_READONLY;
    if (access == Access::Immutable) {
        flags = SQLITE_OPEN_READONLY | SQLITE_OPEN_URI;
        name = FileUri(target, "immutable=1");
    }
    int rc = sqlite3_open_v2(name.c_str(), &_db, flags, nullptr);
    if (rc != SQLITE_OK) return fail(rc, "open");
    sqlite3_extended_result_codes(_db, 1);
    sqlite3_busy_timeout(_db, BusyTimeoutMs);
    _access = access;

    // Look before touching anything: a file that is not ours must stay byte for byte as
    // it was, so it can be inspected after it has been moved aside. A new in-memory
    // database is empty and ours by construction.
    const StoreFile::Result look =
        inMemory ? StoreFile::Result{StoreFile::Verdict::Ours, true, SQLITE_OK, {}}
                 : StoreFile::Inspect(_db, "prefs", "key*,kind,value,");
    switch (look.verdict) {
    case StoreFile::Verdict::Ours: break;
    case StoreFile::Verdict::Unread:
        result.rc = look.rc;
        result.systemErrno = sqlite3_system_errno(_db);
        result.reason = look.reason;
        return result;
    case StoreFile::Verdict::Damaged:
    case StoreFile::Verdict::Foreign: return damaged(look.reason);
    }

    if (access == Access::ReadWrite) {
        if (!inMemory && StoreFile::ReadOnlyByFormat(_db)) return damaged("a write format SQLite cannot write");
        if (!inMemory && sqlite3_db_readonly(_db, "main") == 1) {
            // The file (not the folder) is read-only: SQLite opened it for reading.
            result.systemErrno = EROFS;
            result.rc = SQLITE_READONLY;
            result.reason = "the file is read-only";
            return result;
        }
        // Journal and sync modes only matter to a file.
        if (!inMemory) {
            std::string mode;
            if ((rc = StoreFile::Query(_db, "PRAGMA journal_mode=WAL", &mode)) != SQLITE_OK) return fail(rc, "journal mode");
            if (mode != "wal") Log().warn("Preference store {} runs in journal mode '{}' instead of WAL", target, mode);
            if ((rc = StoreFile::Query(_db, "PRAGMA synchronous=FULL")) != SQLITE_OK) return fail(rc, "synchronous");
        }
        // IF NOT EXISTS: another process may have created the table since we looked.
        rc = StoreFile::Query(_db,
                       "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value)");
        if (rc != SQLITE_OK) return fail(rc, "create table");
        _upsert = std::make_unique<Statement>(
            _db, "INSERT INTO prefs (key, kind, value) VALUES (?1, ?2, ?3) "
                 "ON CONFLICT (key) DO UPDATE SET kind = excluded.kind, value = excluded.value");
        if (!_upsert->Valid()) return fail(sqlite3_errcode(_db), "prepare");
    }
    // A read-only file without the table (a fresh, empty file) simply has no entries.
    if (!look.empty || access == Access::ReadWrite) {
        _select = std::make_unique<Statement>(_db, "SELECT kind, value FROM prefs WHERE key = ?1");
        if (!_select->Valid()) return fail(sqlite3_errcode(_db), "prepare");
    }
    result.ok = true;
    return result;
}

void PreferenceStore::CloseConnection() {
    _select.reset();
    _upsert.reset();
    if (_db) sqlite3_close_v2(_db);
    _db = nullptr;
    _access = Access::None;
}

bool PreferenceStore::MoveAside(std::filesystem::path& movedTo, std::string& error) const {
    return StoreFile::MoveAside(_file, movedTo, error);
}

void PreferenceStore::Recover(const std::string& reason) {
    // A fresh store that keeps failing as damaged is not retried for ever.
    if (_recovering || IsInMemory() || ++_recoveries > MaxRecoveries) return;
    _recovering = true;
    CloseConnection();
    const std::string where = _file.string();
    Salvage salvage = Salvage::From(where);

    std::filesystem::path movedTo;
    std::string moveError;
    if (!MoveAside(movedTo, moveError)) {
        // Keep what was read, in memory, on top of nothing: the next write-back tries again.
        Log().error("Preference store {} is damaged ({}) and could not be moved aside ({})", where, reason, moveError);
        NoteFault(SQLITE_CANTOPEN, 0, "move aside: " + moveError);
    } else {
        OpenResult fresh = TryOpen(where, Access::ReadWrite);
        if (!fresh.ok) {
            CloseConnection();
            NoteFault(fresh.rc, fresh.systemErrno, "fresh store: " + fresh.reason);
        }
        std::string lost;
        // Name the first few lost keys; a long list adds nothing to a log line.
        constexpr size_t Named = 16;
        for (size_t i = 0; i < salvage.lost.size() && i < Named; ++i)
            lost += (lost.empty() ? "'" : ", '") + salvage.lost[i] + "'";
        if (salvage.lost.size() > Named) lost += fmt::format(" and {} more", salvage.lost.size() - Named);
        if (lost.empty() && salvage.rowsCut) lost = "entries whose keys could not be read";
        Log().error("Preference store {} is damaged ({}); moved it to {} and copied {} readable entries into a "
                    "fresh store; {}",
                    where, reason, movedTo.string(), salvage.rows.size(),
                    lost.empty() ? std::string("nothing else was found") : "could not save: " + lost);
    }
    // Changes held already are newer than anything read back.
    for (auto& [key, entry] : salvage.rows) _held.try_emplace(key, std::move(entry));
    _recovering = false;
    Flush();
}

void PreferenceStore::OnDamage(const std::string& what) const {
    // Reads are const for callers; the store object itself never is.
    const_cast<PreferenceStore*>(this)->Recover(what);
}

void PreferenceStore::NoteFault(int rc, int systemErrno, const std::string& what) {
    const StoreFault fault = MachineFault(rc, systemErrno);
    if (fault != _fault)
        Log().error("Preference store {} cannot be written ({}; {}): changes are kept in memory and written back "
                    "as soon as it can",
                    _file.empty() ? std::string(":memory:") : _file.string(), StoreFaultName(fault), what);
    _fault = fault;
}

bool PreferenceStore::Find(std::string_view key, Entry& out) const {
    // A failed read is tried again: reading a default for a key that holds a value would
    // let the caller write a sum over that default back.
    bool recovered = false;
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (auto held = _held.find(key); held != _held.end()) {
            out = held->second;
            return true;
        }
        if (!_select) return false;
        const Statement& st = *_select;
        sqlite3_bind_text(st.Get(), 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        const int rc = sqlite3_step(st.Get());
        if (rc == SQLITE_ROW) out = Entry::FromRow(st.Get(), 0);
        const std::string error = rc == SQLITE_ROW || rc == SQLITE_DONE ? std::string() : st.Error();
        st.Reset();
        if (rc == SQLITE_ROW) return true;
        if (rc == SQLITE_DONE) return false;
        if (!IsDamage(rc) || _recovering || recovered) {
            if (attempt < 2 && !IsDamage(rc)) continue;
            Log().error("Preference '{}' could not be read: {}", key, error);
            return false;
        }
        // Damage found while running: recover, then read again from what was saved.
        recovered = true;
        OnDamage(fmt::format("reading '{}': {}", key, error));
    }
    return false;
}

bool PreferenceStore::Read(std::string_view key, PreferenceKind kind, Entry& out) const {
    if (!Find(key, out)) return false;
    static constexpr int expectedType[] = {SQLITE_INTEGER, SQLITE_FLOAT, SQLITE_TEXT};
    if (out.kind != static_cast<int>(kind)) {
        if (out.kind >= 0 && out.kind <= static_cast<int>(PreferenceKind::String))
            Log().warn("Preference '{}' holds {}, not {}; reading the default", key,
                       KindName(static_cast<PreferenceKind>(out.kind)), KindName(kind));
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
    Entry entry;
    return Find(key, entry);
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

int64_t PreferenceStore::GetInt64(std::string_view key, int64_t defaultValue) const {
    Entry entry;
    return Read(key, PreferenceKind::Int, entry) ? entry.intValue : defaultValue;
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

bool PreferenceStore::Write(std::string_view key, Entry entry) {
    _held.insert_or_assign(std::string(key), std::move(entry));
    ++_writeCount;
    Flush();
    return true;
}

bool PreferenceStore::Flush() {
    if (_batchDepth > 0) return _held.empty(); // the outermost Batch writes them together
    _lastTryMs = Clock::Current().NowMillis();
    if (_held.empty()) return true;
    if (_access != Access::ReadWrite) {
        // Opened for reading only, or not at all: see whether the file can be written now.
        if (IsInMemory() || _recovering) return false;
        CloseConnection();
        OpenResult result = TryOpen(_file.string(), Access::ReadWrite);
        if (!result.ok) {
            CloseConnection();
            if (result.fileAtFault) {
                Recover(result.reason);
                return _held.empty();
            }
            NoteFault(result.rc, result.systemErrno, "open: " + result.reason);
            OpenForReading(true); // a retry: the first opening said how the file is read
            return false;
        }
    }

    auto fail = [&](int rc, const std::string& what) {
        const std::string error = sqlite3_errmsg(_db);
        const int systemErrno = sqlite3_system_errno(_db);
        if (!sqlite3_get_autocommit(_db)) sqlite3_exec(_db, "ROLLBACK", nullptr, nullptr, nullptr);
        if (IsDamage(rc) && !_recovering) {
            Recover(what + ": " + error);
            return _held.empty();
        }
        NoteFault(rc, systemErrno, what + ": " + error);
        return false;
    };
    int rc = sqlite3_exec(_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return fail(rc, "begin");
    const Statement& st = *_upsert;
    for (const auto& [key, entry] : _held) {
        sqlite3_bind_text(st.Get(), 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        entry.Bind(st.Get(), 2);
        rc = sqlite3_step(st.Get());
        st.Reset();
        if (rc != SQLITE_DONE) return fail(rc, "write '" + key + "'");
    }
    rc = sqlite3_exec(_db, "COMMIT", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return fail(rc, "commit");

    if (_fault != StoreFault::None)
        Log().info("Preference store {} can be written again; {} held changes are on disk", _file.string(),
                   _held.size());
    _held.clear();
    _fault = StoreFault::None;
    return true;
}

bool PreferenceStore::SetInt(std::string_view key, int value) {
    Entry entry;
    entry.kind = static_cast<int>(PreferenceKind::Int);
    entry.valueType = SQLITE_INTEGER;
    entry.intValue = value;
    return Write(key, std::move(entry));
}

bool PreferenceStore::SetFloat(std::string_view key, float value) {
    if (std::isnan(value)) {
        // SQLite cannot hold NaN (it would come back as NULL); keep the old value.
        Log().error("Preference '{}' not written: the value is not a number", key);
        return false;
    }
    Entry entry;
    entry.kind = static_cast<int>(PreferenceKind::Float);
    entry.valueType = SQLITE_FLOAT;
    entry.floatValue = static_cast<double>(value);
    return Write(key, std::move(entry));
}

bool PreferenceStore::SetString(std::string_view key, std::string_view value) {
    Entry entry;
    entry.kind = static_cast<int>(PreferenceKind::String);
    entry.valueType = SQLITE_TEXT;
    entry.stringValue = value;
    return Write(key, std::move(entry));
}

bool PreferenceStore::WriteBack() { return Flush(); }

void PreferenceStore::Poll() {
    if (_held.empty() || _batchDepth > 0) return;
    const int64_t now = Clock::Current().NowMillis();
    if (now >= _lastTryMs && now - _lastTryMs < RetryIntervalMs) return;
    Flush();
}

bool PreferenceStore::Save() {
    if (!Flush()) return false;
    if (!_db) return false;
    if (IsInMemory()) return true;
    int logFrames = 0, checkpointed = 0;
    const int rc = sqlite3_wal_checkpoint_v2(_db, nullptr, SQLITE_CHECKPOINT_PASSIVE, &logFrames, &checkpointed);
    if (rc != SQLITE_OK) {
        // The write itself is durable in the log; only the folding failed.
        Log().warn("Preference store {}: the write-ahead log could not be folded in: {}", _file.string(),
                   sqlite3_errmsg(_db));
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
