#pragma once
// The program's SQLite files as another program sees them: their bytes, the ones moved
// aside, SQL run on them through a plain connection. For tests and fuzz targets alike.
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace testutil {

inline std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// The files of `dir` that were moved aside (name.broken-<time>[-n]), without the journals
// that went with them.
inline std::vector<std::filesystem::path> MovedAside(const std::filesystem::path& dir) {
    std::vector<std::filesystem::path> out;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        const bool journal = name.ends_with("-wal") || name.ends_with("-shm") || name.ends_with("-journal");
        if (name.find(".broken-") != std::string::npos && !journal) out.push_back(entry.path());
    }
    return out;
}

// Overwrites the header of every 4 KB page holding `needle` (a table's and an index's),
// as a damaged disk would; false when the text is not in the file.
inline bool WreckPageHolding(const std::filesystem::path& path, const std::string& needle) {
    const std::string bytes = ReadFile(path);
    std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
    bool found = false;
    for (size_t at = bytes.find(needle); at != std::string::npos; at = bytes.find(needle, at + 1)) {
        f.seekp(static_cast<std::streamoff>(at / 4096 * 4096));
        f << std::string(8, '\x7f');
        found = true;
    }
    return found && static_cast<bool>(f);
}

// Sets the write format of a closed SQLite file's header (byte 18: 1 rollback journal, 2
// WAL) to `version`; SQLite reads a file of a higher one but will not write it.
inline void SetWriteFormat(const std::filesystem::path& path, char version) {
    std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(18);
    f << version;
}

// Runs `sql` on the file; empty when it worked, else SQLite's message.
inline std::string RunSql(const std::filesystem::path& path, const char* sql) {
    sqlite3* db = nullptr;
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) {
        const std::string error = db ? sqlite3_errmsg(db) : "out of memory";
        sqlite3_close(db);
        return "cannot open: " + error;
    }
    char* message = nullptr;
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &message);
    std::string error = rc == SQLITE_OK ? "" : (message ? message : sqlite3_errstr(rc));
    sqlite3_free(message);
    sqlite3_close(db);
    return error;
}

} // namespace testutil
