#pragma once
// Durable key-value store for everything the game remembers between launches.
// Backed by one SQLite file; integer, float and string entries keep their kind.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

enum class PreferenceKind : int { Int = 0, Float = 1, String = 2 };

class PreferenceStore {
public:
    static constexpr const char* FileName = "prefs.sqlite3";
    // How long a connection waits for another connection's lock before giving up.
    static constexpr int BusyTimeoutMs = 5000;

    // An in-memory store: works like the file store but forgets everything on exit.
    PreferenceStore();
    // Opens (creating when missing) the store in `file`. A file that cannot be read as a
    // store is renamed aside (kept for inspection) and a fresh store is started; if even
    // that fails, the store falls back to memory. Either way the failure is logged once.
    explicit PreferenceStore(const std::filesystem::path& file);
    ~PreferenceStore();
    PreferenceStore(const PreferenceStore&) = delete;
    PreferenceStore& operator=(const PreferenceStore&) = delete;

    bool HasKey(std::string_view key) const;
    // The stored value, or `defaultValue` when the key is absent or holds another kind.
    int GetInt(std::string_view key, int defaultValue = 0) const;
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;

    // Each write is committed and on disk when it returns; a key holds one kind, so
    // writing another kind replaces the entry. False (and a log line) on failure.
    bool SetInt(std::string_view key, int value);
    bool SetFloat(std::string_view key, float value);
    bool SetString(std::string_view key, std::string_view value);

    // Writes are durable already; this folds the write-ahead log into the main file so
    // the file alone holds everything. False (and a log line) on failure.
    bool Save();

    bool IsInMemory() const { return _file.empty(); }
    // The database file, empty for an in-memory store.
    const std::filesystem::path& File() const { return _file; }
    // Entries written through this store since it was opened.
    int64_t WriteCount() const { return _writeCount; }

    // Opens `dataDir`/prefs.sqlite3 and makes it the current store.
    static PreferenceStore& Open(const std::filesystem::path& dataDir);
    // The store the whole program uses; an in-memory store until one is opened or set.
    static PreferenceStore& Current();
    // Replaces the current store (nullptr: back to a fresh in-memory store) and hands the
    // previous one back. References obtained from Current() before stay valid only while
    // the returned pointer is kept.
    static std::unique_ptr<PreferenceStore> SetCurrent(std::unique_ptr<PreferenceStore> store);

private:
    class Statement;
    struct Entry;

    struct OpenResult;

    OpenResult TryOpen(const std::string& target);
    void CloseConnection();
    bool MoveAside(std::filesystem::path& movedTo, std::string& error) const;
    void OpenInMemory();
    void OpenFile();
    bool Read(std::string_view key, PreferenceKind kind, Entry& out) const;
    template <typename Bind>
    bool Write(std::string_view key, PreferenceKind kind, Bind bind);

    std::filesystem::path _file;
    sqlite3* _db = nullptr;
    std::unique_ptr<Statement> _select;
    std::unique_ptr<Statement> _upsert;
    int64_t _writeCount = 0;
};

} // namespace engine
