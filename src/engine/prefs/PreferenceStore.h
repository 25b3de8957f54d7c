#pragma once
// Durable key-value store for everything the game remembers between launches.
// Backed by one SQLite file; integer, float and string entries keep their kind.
//
// Two kinds of trouble are kept apart. A file that is not a store (not a database, a
// failed integrity check, a foreign layout) is moved aside, and whatever rows can still
// be read are copied into a fresh store. A machine that cannot write (disk full, I/O
// errors, a read-only file or folder) leaves the file where it is: it is read if it can
// be read, every change is held in memory on top of it and written back as soon as the
// store can write. Fault() tells the layers above, which decide how to tell the player.
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

enum class PreferenceKind : int { Int = 0, Float = 1, String = 2 };

// Why changes are being held in memory instead of on disk.
enum class StoreFault : int { None = 0, DiskFull, ReadOnly, IoError };

class PreferenceStore {
public:
    static constexpr const char* FileName = "prefs.sqlite3";
    // How long a connection waits for another connection's lock before giving up.
    static constexpr int BusyTimeoutMs = 5000;
    // How often Poll() retries writing held changes back, in milliseconds of the
    // program's clock (engine::Clock).
    static constexpr int64_t RetryIntervalMs = 3000;

    // An in-memory store: works like the file store but forgets everything on exit.
    PreferenceStore();
    // Opens (creating when missing) the store in `file`; see the class comment for what
    // happens to a damaged file or on a machine that cannot write. Failures are logged.
    explicit PreferenceStore(const std::filesystem::path& file);
    // Writes held changes back one last time.
    ~PreferenceStore();
    PreferenceStore(const PreferenceStore&) = delete;
    PreferenceStore& operator=(const PreferenceStore&) = delete;

    bool HasKey(std::string_view key) const;
    // The stored value, or `defaultValue` when the key is absent or holds another kind.
    int GetInt(std::string_view key, int defaultValue = 0) const;
    // The stored integer at full width (the store keeps 64 bits).
    int64_t GetInt64(std::string_view key, int64_t defaultValue = 0) const;
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;

    // A key holds one kind, so writing another kind replaces the entry. True when the
    // value is kept: committed and on disk, or, while Fault() is set, held in memory
    // (reads return it) until it can be written back. False, with a log line, only for
    // a value the store cannot hold (NaN).
    bool SetInt(std::string_view key, int value);
    bool SetFloat(std::string_view key, float value);
    bool SetString(std::string_view key, std::string_view value);

    // Writes made through the store while a Batch of it lives are held and reach the disk
    // together, in one transaction, when the outermost Batch ends: a kill or a failed write
    // never leaves some of them stored without the others. Reads see them at once. For
    // changes that only make sense together (a reward and the mark that it was paid).
    class Batch {
    public:
        explicit Batch(PreferenceStore& store);
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        PreferenceStore& _store;
    };

    // Writes held changes back, then folds the write-ahead log into the main file so the
    // file alone holds everything. False (and a log line) when something is still held.
    bool Save();
    // Writes held changes back now (after the outermost open Batch, when one is open).
    // True when nothing is held any more.
    bool WriteBack();
    // Retries the write-back when changes are held and RetryIntervalMs has passed since
    // the last try (or the clock went back); cheap otherwise. Meant to be called once a frame.
    void Poll();

    bool IsInMemory() const { return _file.empty(); }
    // The database file, empty for an in-memory store.
    const std::filesystem::path& File() const { return _file; }
    // Entries written through this store since it was opened.
    int64_t WriteCount() const { return _writeCount; }
    // Why the last write-back failed; None once everything is on disk again.
    StoreFault Fault() const { return _fault; }
    // Changes held in memory, not yet on disk.
    size_t HeldCount() const { return _held.size(); }

    // Opens `dataDir`/prefs.sqlite3 and makes it the current store.
    static PreferenceStore& Open(const std::filesystem::path& dataDir);
    // The store the whole program uses; an in-memory store until one is opened or set.
    static PreferenceStore& Current();
    // Replaces the current store (nullptr: back to a fresh in-memory store) and hands the
    // previous one back. References obtained from Current() before stay valid only while
    // the returned pointer is kept.
    static std::unique_ptr<PreferenceStore> SetCurrent(std::unique_ptr<PreferenceStore> store);

    // How the connection reads the file.
    enum class Access { None, ReadWrite, ReadOnly, Immutable };

private:
    class Statement;
    struct Entry;
    struct OpenResult;
    struct Salvage;

    OpenResult TryOpen(const std::string& target, Access access);
    void CloseConnection();
    bool MoveAside(std::filesystem::path& movedTo, std::string& error) const;
    void OpenInMemory();
    void OpenFile();
    // Opens the file for reading only, after a machine fault kept it from being opened
    // for writing.
    void OpenForReading(bool quiet = false);
    // The file is damaged: moves it aside, starts a fresh store and copies what can be read.
    void Recover(const std::string& reason);
    bool Find(std::string_view key, Entry& out) const;
    bool Read(std::string_view key, PreferenceKind kind, Entry& out) const;
    bool Write(std::string_view key, Entry entry);
    // Tries to make the held changes durable; records the fault on failure.
    bool Flush();
    void NoteFault(int rc, int systemErrno, const std::string& what);
    // A read or write met damage: recovers the file (reads are const to callers, but a
    // damaged file must be dealt with before a default is read and written back).
    void OnDamage(const std::string& what) const;

    std::filesystem::path _file;
    sqlite3* _db = nullptr;
    Access _access = Access::None;
    std::unique_ptr<Statement> _select;
    std::unique_ptr<Statement> _upsert;
    int64_t _writeCount = 0;
    // Acknowledged changes not yet on disk, newest value per key; reads look here first.
    std::map<std::string, Entry, std::less<>> _held;
    StoreFault _fault = StoreFault::None;
    int64_t _lastTryMs = 0; // engine::Clock milliseconds of the last write-back try
    int _batchDepth = 0; // open Batch scopes: held changes wait for the outermost to end
    bool _recovering = false;
    int _recoveries = 0;
    static constexpr int MaxRecoveries = 4;
};

const char* StoreFaultName(StoreFault fault);

} // namespace engine
