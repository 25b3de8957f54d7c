#include "engine/prefs/PreferenceStore.h"

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/prefs/FaultVfs.h"
#include "StoreFiles.h"
#include "TempDir.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <fstream>
#include <future>
#include <iterator>
#include <limits>
#include <thread>
#include <variant>
#include <vector>

namespace {

using engine::PreferenceStore;
using Value = std::variant<int, float, std::string>;

class PreferenceStoreTest : public ::testing::Test {
protected:
    testutil::TempDir dir;
    std::filesystem::path file = dir / PreferenceStore::FileName;
};

void Write(PreferenceStore& store, const std::string& key, const Value& value) {
    bool ok = false;
    if (auto* i = std::get_if<int>(&value)) ok = store.SetInt(key, *i);
    if (auto* f = std::get_if<float>(&value)) ok = store.SetFloat(key, *f);
    if (auto* s = std::get_if<std::string>(&value)) ok = store.SetString(key, *s);
    ASSERT_TRUE(ok) << key;
}

// The value reads back under its own kind only; the other kinds read their defaults.
void ExpectHolds(const PreferenceStore& store, const std::string& key, const Value& value) {
    SCOPED_TRACE(key);
    ASSERT_TRUE(store.HasKey(key));
    const bool isInt = std::holds_alternative<int>(value);
    const bool isFloat = std::holds_alternative<float>(value);
    const bool isString = std::holds_alternative<std::string>(value);
    EXPECT_EQ(store.GetInt(key, -7), isInt ? std::get<int>(value) : -7);
    if (isFloat)
        EXPECT_EQ(store.GetFloat(key, -7.0f), std::get<float>(value));
    else
        EXPECT_EQ(store.GetFloat(key, -7.0f), -7.0f);
    EXPECT_EQ(store.GetString(key, "dflt"), isString ? std::get<std::string>(value) : "dflt");
}

const std::vector<std::pair<std::string, Value>>& Samples() {
    static const std::vector<std::pair<std::string, Value>> samples = {
        {"Coin", 250},
        {"Min", std::numeric_limits<int>::min()},
        {"Max", std::numeric_limits<int>::max()},
        {"MusicVol", 0.3f},
        {"Negative", -1.5f},
        {"Huge", std::numeric_limits<float>::max()},
        {"Infinite", std::numeric_limits<float>::infinity()},
        {"Character", std::string(R"({"colors":[1,2,3]})")},
        {"Empty", std::string()},
        {"Binary", std::string("a\0b\xff", 4)},
        {"Unicode", std::string("\xe8\x9b\x87 snake")},
        {"x'); DROP TABLE prefs; --", 1},
        {"", std::string("empty key")},
    };
    return samples;
}

TEST_F(PreferenceStoreTest, EntriesKeepValueAndKindAcrossReopen) {
    {
        PreferenceStore store(file);
        ASSERT_FALSE(store.IsInMemory());
        for (const auto& [key, value] : Samples()) Write(store, key, value);
        for (const auto& [key, value] : Samples()) ExpectHolds(store, key, value);
        EXPECT_EQ(store.WriteCount(), static_cast<int64_t>(Samples().size()));
    }
    PreferenceStore reopened(file);
    for (const auto& [key, value] : Samples()) ExpectHolds(reopened, key, value);
    EXPECT_FALSE(reopened.HasKey("Absent"));
    EXPECT_EQ(reopened.GetInt("Absent", 9), 9);
    EXPECT_EQ(reopened.WriteCount(), 0);
}

TEST_F(PreferenceStoreTest, WritingAnotherKindReplacesTheEntry) {
    PreferenceStore store(file);
    const std::vector<Value> sequence = {5, 2.5f, std::string("text"), 7};
    for (const Value& value : sequence) {
        Write(store, "Key", value);
        ExpectHolds(store, "Key", value);
    }
}

TEST_F(PreferenceStoreTest, NotANumberIsRefusedAndTheOldValueKept) {
    PreferenceStore store(file);
    ASSERT_TRUE(store.SetFloat("Vol", 0.5f));
    engine::LogCapture log;
    EXPECT_FALSE(store.SetFloat("Vol", std::nanf("")));
    EXPECT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(store.GetFloat("Vol", 0.0f), 0.5f);
}

// A process that writes and dies without closing anything must leave the write on disk.
TEST_F(PreferenceStoreTest, WriteIsOnDiskWhenTheCallReturns) {
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        PreferenceStore store(file);
        const bool ok = store.SetInt("Coin", 4321) && store.SetString("Character", "{}");
        _exit(ok ? 0 : 1); // no destructors, no close
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);

    PreferenceStore store(file);
    EXPECT_EQ(store.GetInt("Coin", 0), 4321);
    EXPECT_EQ(store.GetString("Character", ""), "{}");
}

TEST_F(PreferenceStoreTest, SaveFoldsTheLogIntoTheMainFile) {
    PreferenceStore store(file);
    ASSERT_TRUE(store.SetInt("Coin", 12));
    ASSERT_TRUE(store.Save());
    // A copy of the main file alone must already hold the write.
    const auto copy = dir / "copy.sqlite3";
    std::filesystem::copy_file(file, copy);
    PreferenceStore copied(copy);
    EXPECT_EQ(copied.GetInt("Coin", 0), 12);
}

// A file of the store-file fuzzer's corpus, copied to `to`.
void CopySeed(const char* name, const std::filesystem::path& to) {
    const auto seed =
        std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "fuzz" / "corpus" / "store_file" / name;
    const std::string bytes = testutil::ReadFile(seed);
    ASSERT_FALSE(bytes.empty()) << seed;
    testutil::WriteFile(to, bytes);
}

struct BrokenFile {
    const char* name;
    void (*make)(const std::filesystem::path&);
};

const BrokenFile brokenFiles[] = {
    {"garbage bytes",
     [](const std::filesystem::path& p) {
         std::ofstream(p, std::ios::binary) << std::string(3000, '\x5a') << "not a database";
     }},
    {"database without the table",
     [](const std::filesystem::path& p) { EXPECT_EQ(testutil::RunSql(p, "CREATE TABLE scores (name TEXT, points INTEGER)"), ""); }},
    {"table of another layout",
     [](const std::filesystem::path& p) { EXPECT_EQ(testutil::RunSql(p, "CREATE TABLE prefs (k TEXT, v TEXT); INSERT INTO prefs VALUES ('a','b')"), ""); }},
    {"damaged page",
     [](const std::filesystem::path& p) {
         {
             PreferenceStore store(p);
             for (int i = 0; i < 400; ++i) store.SetString("Key" + std::to_string(i), std::string(200, 'x'));
             store.Save();
         }
         std::error_code ec;
         std::filesystem::remove(p.string() + "-wal", ec);
         std::filesystem::remove(p.string() + "-shm", ec);
         std::fstream f(p, std::ios::in | std::ios::out | std::ios::binary);
         f.seekp(4096); // the header of the table's root page
         f << std::string(64, '\x7f');
     }},
    // Found by the store-file fuzzer, files that used to count as the machine's fault: the
    // integrity check lists the damage, then stops with "out of memory" on a wild page
    // number; the schema of the next asks for more memory than there is before any check;
    // the last has a header field SQLite finds too big ("string or blob too big").
    {"integrity check that runs out of memory", [](const std::filesystem::path& p) { CopySeed("check_out_of_memory", p); }},
    {"schema that runs out of memory", [](const std::filesystem::path& p) { CopySeed("schema_out_of_memory", p); }},
    {"header field too big", [](const std::filesystem::path& p) { CopySeed("header_too_big", p); }},
};

TEST_F(PreferenceStoreTest, BrokenFileIsMovedAsideAndAFreshStoreStarts) {
    for (const BrokenFile& broken : brokenFiles) {
        SCOPED_TRACE(broken.name);
        testutil::TempDir caseDir;
        const auto path = caseDir / PreferenceStore::FileName;
        broken.make(path);
        const std::string original = testutil::ReadFile(path);

        engine::LogCapture log;
        {
            PreferenceStore store(path);
            ASSERT_EQ(log.Lines().size(), 1u);
            EXPECT_NE(log.Lines()[0].find("moved it to"), std::string::npos) << log.Lines()[0];
            EXPECT_FALSE(store.IsInMemory());
            EXPECT_EQ(store.File(), path);
            EXPECT_FALSE(store.HasKey("Key1"));
            EXPECT_TRUE(store.SetInt("Coin", 7));
        }
        PreferenceStore reopened(path);
        EXPECT_EQ(reopened.GetInt("Coin", 0), 7);
        EXPECT_EQ(log.Lines().size(), 1u);

        // The broken file is kept, untouched, next to the fresh one.
        std::vector<std::filesystem::path> kept;
        for (const auto& entry : std::filesystem::directory_iterator(caseDir.Path())) {
            const std::string name = entry.path().filename().string();
            const bool journal = name.ends_with("-wal") || name.ends_with("-shm");
            if (name.starts_with("prefs.sqlite3.broken-") && !journal) kept.push_back(entry.path());
        }
        ASSERT_EQ(kept.size(), 1u);
        EXPECT_TRUE(testutil::ReadFile(kept[0]) == original) << "the kept file differs from the broken one";
    }
}

TEST_F(PreferenceStoreTest, UnopenableLocationHoldsChangesInMemory) {
    std::ofstream(dir / "blocker") << "a file where a folder should be";
    engine::LogCapture log;
    {
        PreferenceStore store(dir / "blocker" / PreferenceStore::FileName);
        EXPECT_EQ(log.Lines().size(), 1u);
        EXPECT_EQ(store.Fault(), engine::StoreFault::ReadOnly);
        EXPECT_TRUE(store.SetInt("Coin", 3));
        EXPECT_EQ(store.GetInt("Coin", 0), 3);
        EXPECT_EQ(store.HeldCount(), 1u);
        EXPECT_EQ(log.Lines().size(), 1u) << "one line per fault, not per write";
    }
    EXPECT_TRUE(std::filesystem::is_regular_file(dir / "blocker"));
}

// A batch's writes read back at once, reach the disk only when the outermost batch ends,
// and then all together.
TEST_F(PreferenceStoreTest, ABatchReachesTheDiskWholeWhenTheOutermostEnds) {
    PreferenceStore store(file);
    PreferenceStore other(file); // what another launch would read from the file
    ASSERT_TRUE(store.SetInt("Coin", 100));
    {
        PreferenceStore::Batch outer(store);
        ASSERT_TRUE(store.SetInt("SignInDay", 20260311));
        {
            PreferenceStore::Batch inner(store);
            ASSERT_TRUE(store.SetInt("SignInIndex", 3));
        }
        ASSERT_TRUE(store.SetInt("Coin", store.GetInt("Coin", 0) + 150));
        EXPECT_EQ(store.GetInt("Coin", 0), 250);
        EXPECT_EQ(store.GetInt("SignInIndex", 0), 3);
        EXPECT_EQ(store.HeldCount(), 3u);
        store.Poll();
        EXPECT_FALSE(store.WriteBack());
        EXPECT_FALSE(store.Save());
        EXPECT_EQ(other.GetInt("Coin", 0), 100);
        EXPECT_FALSE(other.HasKey("SignInDay"));
        EXPECT_FALSE(other.HasKey("SignInIndex"));
    }
    EXPECT_EQ(store.HeldCount(), 0u);
    EXPECT_EQ(other.GetInt("Coin", 0), 250);
    EXPECT_EQ(other.GetInt("SignInDay", 0), 20260311);
    EXPECT_EQ(other.GetInt("SignInIndex", 0), 3);
}

// A batch whose transaction the disk refuses stays held as a whole and is written whole on a later try.
TEST_F(PreferenceStoreTest, ABatchTheDiskRefusesIsHeldAndWrittenWholeLater) {
    testutil::FaultVfs::Scope vfs;
    engine::LogCapture log;
    PreferenceStore store(file);
    PreferenceStore other(file);
    ASSERT_TRUE(store.SetInt("Coin", 100));
    {
        PreferenceStore::Batch batch(store);
        ASSERT_TRUE(store.SetInt("SignInDay", 20260311));
        ASSERT_TRUE(store.SetInt("Coin", 250));
        testutil::FaultVfs::FailAlways(testutil::FaultVfs::Changes, SQLITE_FULL);
    }
    EXPECT_EQ(store.Fault(), engine::StoreFault::DiskFull);
    EXPECT_EQ(store.HeldCount(), 2u);
    EXPECT_EQ(store.GetInt("Coin", 0), 250);
    EXPECT_FALSE(other.HasKey("SignInDay"));
    EXPECT_EQ(other.GetInt("Coin", 0), 100);
    testutil::FaultVfs::Clear();
    EXPECT_TRUE(store.WriteBack());
    PreferenceStore next(file);
    EXPECT_EQ(next.GetInt("Coin", 0), 250);
    EXPECT_EQ(next.GetInt("SignInDay", 0), 20260311);
}

TEST_F(PreferenceStoreTest, TwoConnectionsShareOneFile) {
    PreferenceStore first(file);
    PreferenceStore second(file);
    ASSERT_TRUE(first.SetInt("Coin", 10));
    EXPECT_EQ(second.GetInt("Coin", 0), 10);
    ASSERT_TRUE(second.SetString("Coin", "ten"));
    EXPECT_EQ(first.GetString("Coin", ""), "ten");
    EXPECT_EQ(first.GetInt("Coin", -1), -1);
}

TEST_F(PreferenceStoreTest, WriterWaitsForAnotherConnectionsLock) {
    PreferenceStore store(file);
    std::promise<void> locked;
    std::thread holder([&] {
        sqlite3* db = nullptr;
        sqlite3_open(file.c_str(), &db);
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        locked.set_value();
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    });
    locked.get_future().wait();
    const bool written = store.SetInt("Coin", 99);
    holder.join();
    EXPECT_TRUE(written);
    EXPECT_EQ(store.GetInt("Coin", 0), 99);
}

TEST_F(PreferenceStoreTest, CurrentIsInMemoryUntilAStoreIsOpened) {
    auto previous = PreferenceStore::SetCurrent(nullptr);
    PreferenceStore& fallback = PreferenceStore::Current();
    EXPECT_TRUE(fallback.IsInMemory());
    EXPECT_TRUE(fallback.SetInt("Coin", 5));
    EXPECT_EQ(PreferenceStore::Current().GetInt("Coin", 0), 5);

    PreferenceStore& opened = PreferenceStore::Open(dir.Path());
    EXPECT_EQ(&opened, &PreferenceStore::Current());
    EXPECT_EQ(opened.File(), file);
    EXPECT_FALSE(opened.HasKey("Coin"));
    EXPECT_TRUE(opened.SetInt("Coin", 6));
    EXPECT_TRUE(std::filesystem::exists(file));

    PreferenceStore::SetCurrent(std::move(previous));
    EXPECT_EQ(PreferenceStore(file).GetInt("Coin", 0), 6);
}

} // namespace

namespace {

using testutil::FaultVfs;
using engine::StoreFault;

struct MachineFaultCase {
    const char* name;
    int code;
    StoreFault fault;
};
const MachineFaultCase machineFaults[] = {
    {"disk full", SQLITE_FULL, StoreFault::DiskFull},
    {"read-only folder", SQLITE_READONLY, StoreFault::ReadOnly},
    {"I/O error", SQLITE_IOERR_WRITE, StoreFault::IoError},
};

// How the machine comes back: the next write, an explicit write-back, or the end of the session.
enum class Recovery { NextWrite, WriteBack, Exit };

TEST_F(PreferenceStoreTest, MachineFaultsKeepTheFileAndEveryAcknowledgedWrite) {
    for (const MachineFaultCase& c : machineFaults) {
        for (bool atLaunch : {true, false}) {
            for (Recovery recovery : {Recovery::NextWrite, Recovery::WriteBack, Recovery::Exit}) {
                SCOPED_TRACE(std::string(c.name) + (atLaunch ? ", at launch" : ", during play") + ", recovery " +
                             std::to_string(static_cast<int>(recovery)));
                testutil::TempDir caseDir;
                const auto path = caseDir / PreferenceStore::FileName;
                {
                    PreferenceStore seed(path);
                    ASSERT_TRUE(seed.SetInt("Coin", 250));
                    ASSERT_TRUE(seed.SetString("Character", "{}"));
                }
                FaultVfs::Scope vfs;
                engine::LogCapture log;
                {
                    if (atLaunch) FaultVfs::FailAlways(FaultVfs::Changes, c.code);
                    PreferenceStore store(path);
                    if (!atLaunch) FaultVfs::FailAlways(FaultVfs::Changes, c.code);
                    // The progress is read although nothing can be written.
                    EXPECT_EQ(store.GetInt("Coin", 0), 250);
                    // A purchase is credited for the session...
                    EXPECT_TRUE(store.SetInt("Coin", 250 + 1000));
                    EXPECT_TRUE(store.SetInt("NoAd", 1));
                    EXPECT_EQ(store.GetInt("Coin", 0), 1250);
                    EXPECT_EQ(store.GetInt("NoAd", 0), 1);
                    EXPECT_EQ(store.GetString("Character", ""), "{}");
                    EXPECT_EQ(store.Fault(), c.fault);
                    EXPECT_EQ(store.HeldCount(), 2u);
                    EXPECT_TRUE(testutil::MovedAside(caseDir.Path()).empty());
                    // ...and saved as soon as the store can write.
                    FaultVfs::Clear();
                    if (recovery == Recovery::NextWrite) {
                        EXPECT_TRUE(store.SetInt("PlayNum", 1));
                    }
                    if (recovery == Recovery::WriteBack) {
                        EXPECT_TRUE(store.WriteBack());
                    }
                    if (recovery != Recovery::Exit) {
                        EXPECT_EQ(store.Fault(), StoreFault::None);
                        EXPECT_EQ(store.HeldCount(), 0u);
                    }
                }
                EXPECT_GT(FaultVfs::Failures(), 0);
                PreferenceStore reopened(path);
                EXPECT_EQ(reopened.GetInt("Coin", 0), 1250);
                EXPECT_EQ(reopened.GetInt("NoAd", 0), 1);
                EXPECT_EQ(reopened.GetString("Character", ""), "{}");
                EXPECT_TRUE(testutil::MovedAside(caseDir.Path()).empty());
            }
        }
    }
}

// Without a way to make the -shm file, a WAL store is still read, as immutable.
TEST_F(PreferenceStoreTest, StoreIsReadWhenNoSharedMemoryCanBeMade) {
    {
        PreferenceStore seed(file);
        ASSERT_TRUE(seed.SetInt("Coin", 77));
    }
    FaultVfs::Scope vfs;
    FaultVfs::FailAlways(FaultVfs::ShmMap, SQLITE_IOERR_SHMOPEN);
    PreferenceStore store(file);
    EXPECT_EQ(store.GetInt("Coin", 0), 77);
    EXPECT_TRUE(testutil::MovedAside(dir.Path()).empty());
}

TEST_F(PreferenceStoreTest, MachineFaultIsLoggedOncePerFaultNotPerWrite) {
    FaultVfs::Scope vfs;
    PreferenceStore store(file);
    FaultVfs::FailAlways(FaultVfs::Changes, SQLITE_FULL);
    engine::LogCapture log;
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(store.SetInt("Coin", i));
    EXPECT_EQ(log.Lines().size(), 1u);
    FaultVfs::Clear();
    ASSERT_TRUE(store.SetInt("Coin", 9));
    EXPECT_EQ(log.Lines().size(), 2u) << "and one when the changes are on disk again";
}

// Held changes are retried by Poll() every RetryIntervalMs of the program's clock, not
// on every frame, and at once when the clock went back.
TEST_F(PreferenceStoreTest, PollRetriesTheWriteBackEveryIntervalOfTheClock) {
    auto clock = std::make_unique<engine::SimulatedClock>();
    engine::SimulatedClock& now = *clock;
    auto previous = engine::Clock::SetCurrent(std::move(clock));
    {
        FaultVfs::Scope vfs;
        PreferenceStore store(file);
        FaultVfs::FailAlways(FaultVfs::Changes, SQLITE_FULL);
        ASSERT_TRUE(store.SetInt("Coin", 1250));
        ASSERT_EQ(store.HeldCount(), 1u);

        // Still full: no try before the interval, one try at it, however often Poll() is called.
        auto frames = [&](int count) {
            for (int i = 0; i < count; ++i) {
                now.Advance(1.0 / 60.0);
                store.Poll();
            }
        };
        const int64_t failuresBefore = FaultVfs::Failures();
        frames(170); // 2.83 s
        EXPECT_EQ(FaultVfs::Failures(), failuresBefore) << "a try before the interval";
        frames(30); // 3.33 s
        EXPECT_EQ(store.HeldCount(), 1u);
        const int64_t failuresAfterOneTry = FaultVfs::Failures();
        EXPECT_GT(failuresAfterOneTry, failuresBefore) << "no write-back was tried at the interval";
        now.Advance(2.5);
        store.Poll();
        EXPECT_EQ(FaultVfs::Failures(), failuresAfterOneTry) << "a second try before the interval";

        // The disk has room again: nothing happens until the interval has passed since the last try.
        FaultVfs::Clear();
        store.Poll();
        EXPECT_EQ(store.HeldCount(), 1u);
        now.Advance(0.5);
        store.Poll();
        EXPECT_EQ(store.HeldCount(), 0u);
        EXPECT_EQ(store.Fault(), engine::StoreFault::None);
        EXPECT_EQ(PreferenceStore(file).GetInt("Coin", 0), 1250);

        // A clock set back (the user changed the time) does not hold the retry off.
        FaultVfs::FailAlways(FaultVfs::Changes, SQLITE_FULL);
        ASSERT_TRUE(store.SetInt("Coin", 1300));
        FaultVfs::Clear();
        now.SetNowMillis(now.NowMillis() - 3'600'000);
        store.Poll();
        EXPECT_EQ(store.HeldCount(), 0u);
    }
    EXPECT_EQ(PreferenceStore(file).GetInt("Coin", 0), 1300);
    engine::Clock::SetCurrent(std::move(previous));
}

// Changes the bytes of `from` inside the page of the index named `index`, as a bit rot
// that leaves the page well formed would.
void DamageIndexEntry(const std::filesystem::path& path, const char* index, const std::string& from,
                      const std::string& to) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, "SELECT rootpage FROM sqlite_master WHERE name = ?1", -1, &stmt, nullptr);
    sqlite3_bind_text(stmt, 1, index, -1, SQLITE_STATIC);
    ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
    const int64_t page = sqlite3_column_int64(stmt, 0);
    sqlite3_finalize(stmt);
    sqlite3_exec(db, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr);
    sqlite3_close(db);

    std::string bytes = testutil::ReadFile(path);
    const size_t start = static_cast<size_t>(page - 1) * 4096;
    const size_t at = bytes.find(from, start);
    ASSERT_NE(at, std::string::npos);
    ASSERT_LT(at, start + 4096);
    std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(static_cast<std::streamoff>(at));
    f << to;
}

TEST_F(PreferenceStoreTest, DamagedIndexIsFoundAtOpenAndEveryRowSaved) {
    {
        PreferenceStore store(file);
        for (int i = 0; i < 20; ++i) ASSERT_TRUE(store.SetInt("Key" + std::to_string(100 + i), i));
        ASSERT_TRUE(store.SetInt("Coin", 250));
    }
    DamageIndexEntry(file, "sqlite_autoindex_prefs_1", "Coin", "Coim");

    engine::LogCapture log;
    PreferenceStore store(file);
    EXPECT_EQ(store.GetInt("Coin", 0), 250);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(store.GetInt("Key" + std::to_string(100 + i), -1), i);
    ASSERT_EQ(testutil::MovedAside(dir.Path()).size(), 1u);
    ASSERT_FALSE(log.Lines().empty());
    EXPECT_NE(log.Lines()[0].find("copied 21 readable entries"), std::string::npos) << log.Lines()[0];
    EXPECT_TRUE(store.SetInt("Coin", 260));
    EXPECT_EQ(PreferenceStore(file).GetInt("Coin", 0), 260);
}

// A header claiming a write format SQLite does not know (found by the store-file fuzzer):
// SQLite reads such a file but never writes it, which used to count as a read-only folder
// for ever. It is the file's fault: moved aside untouched, its entries copied into a fresh store.
TEST_F(PreferenceStoreTest, FileSQLiteWillNotWriteIsReplacedWithItsEntries) {
    {
        PreferenceStore seed(file);
        ASSERT_TRUE(seed.SetInt("Coin", 250));
        ASSERT_TRUE(seed.SetString("Character", "{}"));
    }
    testutil::SetWriteFormat(file, 5);
    const std::string original = testutil::ReadFile(file);
    {
        PreferenceStore store(file);
        EXPECT_EQ(store.Fault(), engine::StoreFault::None);
        EXPECT_EQ(store.GetInt("Coin", 0), 250);
        EXPECT_TRUE(store.SetInt("Coin", 260));
        EXPECT_EQ(store.HeldCount(), 0u);
    }
    PreferenceStore reopened(file);
    EXPECT_EQ(reopened.GetInt("Coin", 0), 260);
    EXPECT_EQ(reopened.GetString("Character", ""), "{}");
    const auto kept = testutil::MovedAside(dir.Path());
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_TRUE(testutil::ReadFile(kept[0]) == original) << "the kept file differs";
}

// Damage that appears after the store was opened: the first read that meets it moves the
// file aside, saves every row that can still be read and names the ones that cannot.
TEST_F(PreferenceStoreTest, DamageFoundWhileRunningSavesWhatCanBeRead) {
    PreferenceStore store(file);
    auto value = [](int i) { return "V" + std::to_string(i) + ":" + std::string(200, 'x'); };
    for (int i = 0; i < 300; ++i) ASSERT_TRUE(store.SetString("Key" + std::to_string(i), value(i)));
    ASSERT_TRUE(store.Save());
    EXPECT_EQ(testutil::RunSql(file, "PRAGMA wal_checkpoint(TRUNCATE)"), "");

    // Wreck the header of the page holding Key150, from outside.
    ASSERT_TRUE(testutil::WreckPageHolding(file, "V150:"));
    // Another program's write makes the store drop its cached pages.
    EXPECT_EQ(testutil::RunSql(file, "INSERT INTO prefs VALUES ('Other', 0, 5)"), "");

    engine::LogCapture log;
    EXPECT_EQ(store.GetString("Key150", "lost"), "lost");
    ASSERT_EQ(testutil::MovedAside(dir.Path()).size(), 1u) << "the damaged file is kept aside";
    ASSERT_FALSE(log.Lines().empty());
    const std::string line = log.Lines()[0];
    EXPECT_NE(line.find("could not save: "), std::string::npos) << line;
    EXPECT_NE(line.find("'Key150'"), std::string::npos) << line;
    // Rows before and after the damaged page are all there, in the fresh file too.
    int saved = 0;
    for (int i = 0; i < 300; ++i) saved += store.GetString("Key" + std::to_string(i), "") == value(i);
    EXPECT_GT(saved, 280);
    EXPECT_EQ(store.GetString("Key0", ""), value(0));
    EXPECT_EQ(store.GetString("Key299", ""), value(299));
    EXPECT_EQ(store.GetInt("Other", 0), 5);
    EXPECT_TRUE(store.SetInt("Coin", 1));
    PreferenceStore reopened(file);
    EXPECT_EQ(reopened.GetString("Key299", ""), value(299));
    EXPECT_EQ(reopened.GetInt("Coin", 0), 1);
}

} // namespace
