#pragma once
// Checks shared by the program's SQLite files (the preference store, the desktop
// leaderboard) before anything is written to them: a file that is damaged or belongs to
// someone else is moved aside, kept byte for byte for inspection, never written into.
#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class StoreFile {
public:
    StoreFile() = delete;

    enum class Verdict {
        Ours,    // the expected table, or an empty file
        Damaged, // not a database, or the full integrity check fails
        Foreign, // a database with other contents
        Unread,  // the machine kept the file from being read (see `rc`)
    };
    struct Result {
        Verdict verdict = Verdict::Ours;
        bool empty = false; // no schema objects at all: a new file
        int rc = 0;         // the SQLite code when the verdict is Unread or Damaged
        std::string reason;
    };

    // Looks at the open file without changing it: the full integrity check (which also
    // compares every index with its table), then the layout of `table`, given as its
    // columns in order, each followed by '*' when it is part of the primary key and ','
    // ("key*,kind,value,").
    static Result Inspect(sqlite3* db, const char* table, const std::string& columns);

    // Renames `file` to `file`.broken-<local time>[-n], with its -wal, -shm and -journal
    // files, so that SQLite never replays them into a fresh file. False with `error`.
    static bool MoveAside(const std::filesystem::path& file, std::filesystem::path& movedTo, std::string& error);

    // Whether a SQLite result code says the file itself is damaged.
    static bool IsDamage(int rc);

    // Whether SQLite keeps a file it was asked to open for writing read-only for a reason
    // of the file's own (a write format it does not know, as a damaged header can claim)
    // while the machine would let the file be written.
    static bool ReadOnlyByFormat(sqlite3* db);

    // Runs a statement (a pragma, a count) to its end and returns the SQLite result code;
    // `out`, when given, gets the first column of the first few rows, joined by "; ".
    static int Query(sqlite3* db, const char* sql, std::string* out = nullptr);

    // Reads every row of `table` that can still be read from a damaged file: the table
    // itself in rowid order, never an index (a damaged index must not hide rows). A
    // damaged stretch is stepped over by probing further rowids, then narrowed down by
    // halving, so the readable rows just past it are kept too. `row` is called on each
    // row with the statement selecting `columns` (from column 1; column 0 is the rowid).
    // Stops after `maxRows` rows or where the rowids stop climbing (a damaged tree can
    // lead back to pages already read). True when something was skipped. `table` and
    // `columns` are the caller's own names, never outside text.
    static bool ReadRows(sqlite3* db, const std::string& table, const std::string& columns, size_t maxRows,
                         const std::function<void(sqlite3_stmt*)>& row);
};

} // namespace engine
