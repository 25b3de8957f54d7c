// A child process writes through the game's storage and is killed with SIGKILL at a random
// moment, again and again; after each kill the store must pass the full integrity check and
// hold every write the child saw acknowledged, and a batch whole or not at all. ARVELLA_CRASH_KILLS sets the number of kills
// (`make crash-test KILLS=1000`); the suite runs 50, about 10 s.
#include "engine/prefs/PreferenceStore.h"
#include "TempDir.h"
#include "framework/PreferenceBase.h"
#include "framework/StorageSnake.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <csignal>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <thread>

namespace {

using engine::PreferenceStore;

// What the child reports after each acknowledged write: the coin balance it just saw stored.
struct Ack {
    int32_t coins;
};

[[noreturn]] void Writer(const std::filesystem::path& file, int fd) {
    PreferenceStore::SetCurrent(std::make_unique<PreferenceStore>(file));
    for (;;) {
        // A reward and its mark in one batch, as a claim writes them, then a skin.
        int coins = 0;
        {
            Arvella::PreferenceBase::Batch together;
            coins = Arvella::StorageSnake::AddCoin(1);
            Arvella::StorageSnake::AddPlayNum(1);
        }
        Arvella::StorageSnake::SetCharacter("{\"eye\":" + std::to_string(coins % 7) + ",\"colors\":[1,2,3]}");
        const Ack ack{coins};
        if (write(fd, &ack, sizeof ack) != static_cast<ssize_t>(sizeof ack)) _exit(3);
    }
}

// The integrity report, the stored coins and the mark written with them, read by a plain
// connection.
bool Inspect(const std::filesystem::path& file, std::string& report, int64_t& coins, int64_t& marks) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        report = "cannot open";
        return false;
    }
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &stmt, nullptr);
    report.clear();
    while (sqlite3_step(stmt) == SQLITE_ROW) report += reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    sqlite3_finalize(stmt);
    auto value = [&](const char* key) {
        int64_t v = 0;
        sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = ?1", -1, &stmt, nullptr);
        sqlite3_bind_text(stmt, 1, key, -1, SQLITE_STATIC);
        if (sqlite3_step(stmt) == SQLITE_ROW) v = sqlite3_column_int64(stmt, 0);
        sqlite3_finalize(stmt);
        return v;
    };
    coins = value("Coin");
    marks = value("PlayNum");
    sqlite3_close(db);
    return report == "ok";
}

TEST(StorageCrashTest, KilledWritersLoseNoAcknowledgedWrite) {
    int kills = 50;
    if (const char* env = std::getenv("ARVELLA_CRASH_KILLS")) kills = std::max(1, std::atoi(env));
    testutil::TempDir dir;
    const auto file = dir / PreferenceStore::FileName;
    std::mt19937 random(std::random_device{}());
    // Mostly short lives (kills while opening and recovering), some longer ones.
    std::uniform_int_distribution<int> lifeMs(1, 300);
    int lostWrites = 0, damaged = 0, torn = 0;
    int64_t acknowledged = 0;
    for (int k = 0; k < kills; ++k) {
        int pipeFds[2];
        ASSERT_EQ(pipe(pipeFds), 0);
        const pid_t child = fork();
        ASSERT_NE(child, -1);
        if (child == 0) {
            close(pipeFds[0]);
            Writer(file, pipeFds[1]);
        }
        close(pipeFds[1]);
        std::this_thread::sleep_for(std::chrono::milliseconds(lifeMs(random)));
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped on its own, status " << status;
        Ack ack{};
        while (read(pipeFds[0], &ack, sizeof ack) == static_cast<ssize_t>(sizeof ack)) acknowledged = ack.coins;
        close(pipeFds[0]);

        std::string report;
        int64_t coins = 0, marks = 0;
        if (!Inspect(file, report, coins, marks)) {
            ++damaged;
            ADD_FAILURE() << "kill " << k << ": the store fails its integrity check: " << report;
            break;
        }
        // The write acknowledged last is there; one more may have landed before the report.
        if (coins < acknowledged || coins > acknowledged + 1) {
            ++lostWrites;
            ADD_FAILURE() << "kill " << k << ": " << acknowledged << " coins acknowledged, " << coins << " stored";
        }
        if (coins != marks) {
            ++torn;
            ADD_FAILURE() << "kill " << k << ": " << coins << " coins stored with " << marks << " marks";
        }
        acknowledged = coins;
    }
    if (std::getenv("ARVELLA_CRASH_KILLS"))
        std::printf("crash test: %d kills, %d with lost writes, %d damaged stores, %d torn batches, %lld coins written\n",
                    kills, lostWrites, damaged, torn, static_cast<long long>(acknowledged));
}

} // namespace
