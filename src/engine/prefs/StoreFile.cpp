#include "engine/prefs/StoreFile.h"

#include <sqlite3.h>
#include <unistd.h>

#include <cstdint>
#include <ctime>
#include <limits>
#include <system_error>

namespace engine {

namespace {

std::string Timestamp() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y%m%d-%H%M%S", &local);
    return buffer;
}

// The failures a machine can cause on a sound file: its disks, permissions, locks, other
// processes.
bool MachineCode(int primary) {
    switch (primary) {
    case SQLITE_IOERR:
    case SQLITE_FULL:
    case SQLITE_READONLY:
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_PROTOCOL:
    case SQLITE_INTERRUPT:
    case SQLITE_ABORT:
    case SQLITE_NOLFS:
    case SQLITE_AUTH: return true;
    default: return false;
    }
}

} // namespace

int StoreFile::Query(sqlite3* db, const char* sql, std::string* out) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(stmt);
        return rc;
    }
    int rows = 0;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        if (!out || rows++ >= 4) continue; // a few rows are enough for a log line
        const unsigned char* text = sqlite3_column_text(stmt, 0);
        if (!out->empty()) *out += "; ";
        *out += text ? reinterpret_cast<const char*>(text) : "";
    }
    sqlite3_finalize(stmt);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

bool StoreFile::ReadRows(sqlite3* db, const std::string& table, const std::string& columns, size_t maxRows,
                         const std::function<void(sqlite3_stmt*)>& row) {
    const std::string sql =
        "SELECT rowid, " + columns + " FROM \"" + table + "\" NOT INDEXED WHERE rowid > ?1 ORDER BY rowid";
    sqlite3_stmt* scan = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &scan, nullptr) != SQLITE_OK) {
        sqlite3_finalize(scan);
        return true;
    }
    auto readable = [&](int64_t after) {
        sqlite3_reset(scan);
        sqlite3_bind_int64(scan, 1, after);
        const int rc = sqlite3_step(scan);
        return rc == SQLITE_ROW || rc == SQLITE_DONE;
    };
    constexpr int MaxProbes = 4096;
    bool cut = false;
    size_t rows = 0;
    int64_t after = std::numeric_limits<int64_t>::min();
    int probes = 0;
    for (bool more = true; more && probes < MaxProbes;) {
        sqlite3_reset(scan);
        sqlite3_bind_int64(scan, 1, after);
        int rc;
        while ((rc = sqlite3_step(scan)) == SQLITE_ROW) {
            const int64_t rowid = sqlite3_column_int64(scan, 0);
            if (rowid <= after || rows >= maxRows) {
                rc = SQLITE_CORRUPT;
                more = false;
                break;
            }
            after = rowid;
            ++rows;
            row(scan);
        }
        if (rc == SQLITE_DONE) break;
        cut = true;
        if (!more) break;
        // Find some readable rowid beyond the damage, doubling the step.
        more = false;
        int64_t bad = after;
        for (int shift = 0; shift < 62 && probes < MaxProbes; ++shift, ++probes) {
            const int64_t step = int64_t{1} << shift;
            if (bad > std::numeric_limits<int64_t>::max() - step) break;
            if (readable(bad + step)) {
                int64_t good = bad + step;
                while (good - bad > 1 && probes++ < MaxProbes) {
                    const int64_t mid = bad + (good - bad) / 2;
                    (readable(mid) ? good : bad) = mid;
                }
                after = good;
                more = true;
                break;
            }
        }
    }
    sqlite3_finalize(scan);
    return cut;
}

bool StoreFile::ReadOnlyByFormat(sqlite3* db) {
    if (sqlite3_db_readonly(db, "main") != 1) return false;
    const char* name = sqlite3_db_filename(db, "main");
    // SQLite falls back to reading when the file cannot be opened for writing; if it could
    // be, the refusal is SQLite's own.
    return name && *name && ::access(name, W_OK) == 0;
}

bool StoreFile::IsDamage(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

StoreFile::Result StoreFile::Inspect(sqlite3* db, const char* table, const std::string& columns) {
    Result result;
    // Checking a file of a few megabytes needs a few megabytes at most: out of memory there
    // comes from a size or page number read from the file (SQLite refuses a single allocation
    // over 2 GB), so it is the file's fault; a larger file may really meet a full memory.
    constexpr std::uintmax_t SmallFile = 64u << 20;
    auto small = [&] {
        const char* name = sqlite3_db_filename(db, "main");
        if (!name || !*name) return false; // in memory: a real shortage
        std::error_code ec;
        const std::uintmax_t size = std::filesystem::file_size(name, ec);
        return !ec && size < SmallFile;
    };
    auto failed = [&](int rc, const char* what) {
        result.rc = rc;
        // Only what the machine can do to a look at a file is the machine's fault; every
        // other failure (an unsupported format, a malformed schema, a header field too big)
        // comes from the file's own bytes, and such a file is damaged.
        const int primary = rc & 0xff;
        result.verdict = MachineCode(primary) || (primary == SQLITE_NOMEM && !small()) ? Verdict::Unread : Verdict::Damaged;
        result.reason = std::string(what) + ": " + sqlite3_errmsg(db);
        return result;
    };
    std::string check;
    if (int rc = Query(db, "PRAGMA integrity_check", &check); rc != SQLITE_OK) {
        // The check can stop part way (out of memory on a wildly wrong size or page number)
        // after it has reported damage already: then its report decides, not the code.
        if (!check.empty() && check != "ok") {
            result.verdict = Verdict::Damaged;
            result.rc = SQLITE_CORRUPT;
            result.reason = "integrity check: " + check + " (then: " + sqlite3_errmsg(db) + ")";
            return result;
        }
        return failed(rc, "integrity check");
    }
    if (check != "ok") {
        result.verdict = Verdict::Damaged;
        result.rc = SQLITE_CORRUPT;
        result.reason = "integrity check: " + check;
        return result;
    }
    std::string objects;
    if (int rc = Query(db, "SELECT count(*) FROM sqlite_master", &objects); rc != SQLITE_OK) return failed(rc, "schema");
    if (objects == "0") {
        result.empty = true;
        return result;
    }
    std::string found;
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, "SELECT name, pk FROM pragma_table_info(?1) ORDER BY cid", -1, &stmt, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_bind_text(stmt, 1, table, -1, SQLITE_STATIC);
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            const unsigned char* name = sqlite3_column_text(stmt, 0);
            found += name ? reinterpret_cast<const char*>(name) : "";
            found += sqlite3_column_int(stmt, 1) ? "*," : ",";
        }
        rc = rc == SQLITE_DONE ? SQLITE_OK : rc;
    }
    sqlite3_finalize(stmt);
    if (rc != SQLITE_OK) return failed(rc, "schema");
    if (found != columns) {
        result.verdict = Verdict::Foreign;
        result.reason = found.empty() ? std::string("no ") + table + " table" : std::string("unexpected ") + table + " table layout";
    }
    return result;
}

bool StoreFile::MoveAside(const std::filesystem::path& file, std::filesystem::path& movedTo, std::string& error) {
    const std::string base = file.string() + ".broken-" + Timestamp();
    movedTo = base;
    std::error_code ec;
    for (int n = 1; std::filesystem::exists(movedTo, ec); ++n) movedTo = base + "-" + std::to_string(n);
    std::filesystem::rename(file, movedTo, ec);
    if (ec) {
        error = ec.message();
        return false;
    }
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        const std::filesystem::path side = file.string() + suffix;
        if (!std::filesystem::exists(side, ec)) continue;
        std::filesystem::rename(side, movedTo.string() + suffix, ec);
        if (ec) std::filesystem::remove(side, ec);
    }
    return true;
}

} // namespace engine
