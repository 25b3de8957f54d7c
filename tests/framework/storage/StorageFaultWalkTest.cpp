// Walks an injected I/O fault over every counted I/O call (open, write, truncate, sync,
// lock, shared-memory map) of a few flows of the game's storage: for each call, as a
// one-off failure and as a failure that lasts (a full disk, a read-only folder), with
// each of SQLITE_FULL, SQLITE_IOERR and SQLITE_READONLY. Each run must read the same
// values as a run without faults, move nothing aside, and once the fault clears have
// every acknowledged change on disk.
#include "engine/core/Log.h"
#include "engine/prefs/FaultVfs.h"
#include "engine/prefs/PreferenceStore.h"
#include "StoreFiles.h"
#include "TempDir.h"
#include "framework/PreferenceBase.h"
#include "framework/PreferenceUtil.h"
#include "framework/StorageSnake.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

using Arvella::StorageSnake;
using engine::PreferenceStore;
using testutil::FaultVfs;

// Everything a flow touches, as the game reads it.
using Snapshot = std::map<std::string, std::string>;

Snapshot Read() {
    return {
        {"Coin", std::to_string(StorageSnake::GetCoin())},
        {"GameExp", std::to_string(StorageSnake::GetGameExp(0))},
        {"NoAd", std::to_string(StorageSnake::GetNoAd())},
        {"OptInterface", std::to_string(StorageSnake::GetOptInterface(false))},
        {"OptBG", std::to_string(StorageSnake::GetOptBG(0))},
        {"MusicVol", std::to_string(Arvella::PreferenceUtil::GetMusicVol(0.3f))},
        {"SignInDay", std::to_string(StorageSnake::GetSignInDay())},
        {"SignInTime", std::to_string(StorageSnake::GetSignInTime())},
        {"SignInIndex", std::to_string(StorageSnake::GetSignInIndex())},
        {"Character", StorageSnake::GetCharacter()},
    };
}

struct Flow {
    const char* name;
    std::function<void()> run;
};

const std::vector<Flow>& Flows() {
    static const std::vector<Flow> flows = {
        {"earn and spend coins",
         [] {
             StorageSnake::AddCoin(50);
             StorageSnake::AddGameExp(12);
             StorageSnake::AddCoin(-30);
         }},
        {"purchase",
         [] {
             Arvella::PreferenceBase::Batch purchase; // as the shop writes it
             StorageSnake::AddCoin(-200);
             StorageSnake::SetCharacter(R"({"colors":[1,2,3],"eye":1})");
             StorageSnake::SetNoAd();
         }},
        {"settings",
         [] {
             StorageSnake::SetOptInterface(true);
             StorageSnake::SetOptBG(2);
             Arvella::PreferenceUtil::SetMusicVol(0.5f);
         }},
        {"sign-in claim",
         [] {
             Arvella::PreferenceBase::Batch claim; // as the sign-in dialog writes it
             StorageSnake::SetSignInDay(3);
             StorageSnake::SetSignInTime(1767225600000);
             StorageSnake::SetSignInIndex(StorageSnake::GetSignInIndex() + 1);
             StorageSnake::AddCoin(100);
         }},
    };
    return flows;
}

class StorageFaultWalkTest : public ::testing::Test {
protected:
    void SetUp() override { _previous = PreferenceStore::SetCurrent(nullptr); }
    void TearDown() override { PreferenceStore::SetCurrent(std::move(_previous)); }

    // A store with some progress in it, as a player's would be.
    static void Seed(const std::filesystem::path& file) {
        PreferenceStore::SetCurrent(std::make_unique<PreferenceStore>(file));
        StorageSnake::AddCoin(1000);
        StorageSnake::AddGameExp(40);
        StorageSnake::SetSignInIndex(4);
        StorageSnake::SetSignInTime(1767139200000);
        PreferenceStore::SetCurrent(nullptr);
    }

    // Runs `flow` in a fresh launch; the fault plan starts counting at the launch.
    // `calls`: how many counted calls the launch, the flow and the reads made.
    static Snapshot Session(const std::filesystem::path& file, const Flow& flow, int64_t failAt, int code,
                            bool sticky, int64_t* calls = nullptr) {
        const int64_t start = FaultVfs::Calls();
        FaultVfs::FailAt(failAt, code, sticky);
        PreferenceStore::SetCurrent(std::make_unique<PreferenceStore>(file));
        flow.run();
        Snapshot seen = Read();
        if (calls) *calls = FaultVfs::Calls() - start;
        FaultVfs::Clear();
        PreferenceStore::SetCurrent(nullptr); // the end of the session writes back
        return seen;
    }

    std::unique_ptr<PreferenceStore> _previous;
};

TEST_F(StorageFaultWalkTest, EveryIoCallOfEveryFlowMayFail) {
    FaultVfs::Scope vfs;
    engine::LogCapture quiet; // hundreds of expected fault reports
    int64_t points = 0, survived = 0;
    for (const Flow& flow : Flows()) {
        SCOPED_TRACE(flow.name);
        // A run without faults: how many calls there are, and what must be read and kept.
        testutil::TempDir cleanDir;
        const auto cleanFile = cleanDir / PreferenceStore::FileName;
        Seed(cleanFile);
        int64_t calls = 0;
        const Snapshot expected = Session(cleanFile, flow, 0, SQLITE_OK, false, &calls);
        ASSERT_GT(calls, 10);

        for (int64_t n = 1; n <= calls; ++n) {
            for (int code : {SQLITE_FULL, SQLITE_IOERR, SQLITE_READONLY}) {
                for (bool sticky : {false, true}) {
                    SCOPED_TRACE("call " + std::to_string(n) + " of " + std::to_string(calls) + ", code " +
                                 std::to_string(code) + (sticky ? ", lasting" : ", once"));
                    ++points;
                    testutil::TempDir dir;
                    const auto file = dir / PreferenceStore::FileName;
                    Seed(file);
                    const int64_t failures = FaultVfs::Failures();
                    const Snapshot seen = Session(file, flow, n, code, sticky);
                    EXPECT_GT(FaultVfs::Failures(), failures) << "the fault was never met";
                    EXPECT_EQ(seen, expected) << "the session read something else than without faults";
                    EXPECT_FALSE(!testutil::MovedAside(dir.Path()).empty());
                    PreferenceStore::SetCurrent(std::make_unique<PreferenceStore>(file));
                    const Snapshot kept = Read();
                    PreferenceStore::SetCurrent(nullptr);
                    EXPECT_EQ(kept, expected) << "an acknowledged change is not on disk";
                    const bool ok = seen == expected && kept == expected && !!testutil::MovedAside(dir.Path()).empty();
                    survived += ok;
                    if (!ok) return; // one clear failure is enough to read
                }
            }
        }
    }
    if (std::getenv("ARVELLA_FAULT_REPORT"))
        std::printf("fault injection: %lld points tried, %lld survived\n", static_cast<long long>(points),
                    static_cast<long long>(survived));
}

} // namespace
