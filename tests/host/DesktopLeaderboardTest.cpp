/*
 * Drives the leaderboard against real database files in temporary folders, closing and reopening
 * boards to tell what reached the disk from what only memory held. Healthy boards come first, then
 * a path that cannot be opened, files that must be replaced, faults of the machine, and damage
 * that costs some rows. The recovery tests share one pattern: seed a board, spoil its file, open
 * or query it, then count the files moved aside and the scores left. A last table test checks how
 * launch options are parsed.
 */
#include "host/DesktopHostOptions.h"
#include "host/DesktopLeaderboard.h"

#include "StoreFiles.h"
#include "engine/prefs/FaultVfs.h"
#include "TempDir.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

using Pelora::DesktopHostOptions;
using Pelora::DesktopLeaderboard;

// GoogleTest builds a new fixture object for each test, so each one starts with its own folder and
// no board file.
class DesktopLeaderboardTest : public ::testing::Test {
protected:
    std::filesystem::path File() const { return dir / DesktopLeaderboard::FileName; }
    testutil::TempDir dir;
};

// Board "b" ends with 12 rows: three of Ana's and nine others. From the top they are 1000, 900,
// 300, then 220 down to 160, 150 and 100.
TEST_F(DesktopLeaderboardTest, KeepsScoresOnDiskOrderedWithTheirPlayersVerbatim) {
    // The quote would end a text literal if the name were pasted into the SQL, so reading it back
    // unchanged shows that names travel as data.
    const std::string hostile = "Bo'); DROP TABLE rank_scores;--";
    {
        // The inner block destroys this board before the file is opened again, so the later checks
        // read what was stored on disk.
        DesktopLeaderboard board(File());
        EXPECT_FALSE(board.IsInMemory());
        for (int s : {100, 900, 300}) board.Upload("b", "Ana", s, 1000);
        // A repeated score still reports success; the count of 12 below is what proves that no row
        // was added.
        EXPECT_TRUE(board.Upload("b", "Ana", 900, 2000)); // the same score again adds no row
        // i = 0 gives the hostile name 150 points, i = 1 to 7 give 160 to 220, and i = 8 gives
        // Bot8 the top score of 1000.
        for (int i = 0; i < 9; ++i) board.Upload("b", i == 0 ? hostile : "Bot" + std::to_string(i), i == 8 ? 1000 : 150 + 10 * i, i);
        // The highest score of all sits on another board, so a query that forgot to filter by
        // board would put Zed first.
        board.Upload("elsewhere", "Zed", 5000, 0);
    }
    DesktopLeaderboard reopened(File());
    const auto all = reopened.Top("b", 20);
    ASSERT_EQ(all.size(), 12u);
    EXPECT_EQ(all[0].player, "Bot8");
    EXPECT_EQ(all[1].player, "Ana");
    EXPECT_EQ(all[1].score, 900);
    EXPECT_EQ(all[10].player, hostile);
    EXPECT_EQ(all[11].score, 100);
    // Without a limit Top returns at most ten rows, although twelve are stored.
    EXPECT_EQ(reopened.Top("b").size(), 10u);

    int place = 0;
    const auto best = reopened.Best("b", "Ana", &place);
    ASSERT_TRUE(best);
    EXPECT_EQ(best->score, 900);
    // Places count from 1: only Bot8's 1000 is above Ana's 900.
    EXPECT_EQ(place, 2);
    EXPECT_FALSE(reopened.Best("b", "Nobody"));
    EXPECT_EQ(reopened.Top("elsewhere").size(), 1u);
}

// SQLite cannot open a folder as a database, yet the board must still take and return scores for
// this run.
TEST_F(DesktopLeaderboardTest, UnusableFileFallsBackToMemory) {
    std::filesystem::create_directories(File()); // a folder where the file should be
    DesktopLeaderboard board(File());
    EXPECT_TRUE(board.IsInMemory());
    EXPECT_TRUE(board.Upload("b", "Ana", 5, 0));
    EXPECT_EQ(board.Top("b").size(), 1u);
}

// A file that is not a sound leaderboard is never written into: it is moved aside as it
// was and a fresh board starts in its place.
TEST_F(DesktopLeaderboardTest, DamagedOrForeignFilesAreMovedAsideUntouched) {
    // One way to spoil a file. The maker is a plain function pointer, so the lambdas below cannot
    // capture anything and get the path as their argument.
    struct Case {
        const char* name;
        void (*make)(const std::filesystem::path&);
        int saved; // scores read back into the fresh board
    };
    const Case cases[] = {
        {"garbage", [](const std::filesystem::path& p) { std::ofstream(p, std::ios::binary) << std::string(5000, '\x33'); }, 0},
        {"another program's database",
         [](const std::filesystem::path& p) { EXPECT_EQ(testutil::RunSql(p, "CREATE TABLE notes (id INTEGER, body TEXT); INSERT INTO notes VALUES (1, 'x')"), ""); },
         0},
        {"a score table of another layout",
         [](const std::filesystem::path& p) { EXPECT_EQ(testutil::RunSql(p, "CREATE TABLE rank_scores (board TEXT, points INTEGER)"), ""); },
         0},
        {"a damaged index",
         [](const std::filesystem::path& p) {
             {
                 DesktopLeaderboard board(p);
                 for (int i = 0; i < 30; ++i) board.Upload("b", "P" + std::to_string(i), 100 + i, i);
             }
             // Bit rot in the index: every place and every top would be read wrong.
             sqlite3* db = nullptr;
             // The index is located through SQLite's own schema table, since its page number
             // depends on how the file was laid out.
             sqlite3_open(p.c_str(), &db);
             sqlite3_stmt* stmt = nullptr;
             sqlite3_prepare_v2(db, "SELECT rootpage FROM sqlite_master WHERE name = 'rank_scores_by_board'", -1, &stmt, nullptr);
             // A failed ASSERT leaves only this lambda, not the test that called it.
             ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
             const int64_t page = sqlite3_column_int64(stmt, 0);
             sqlite3_finalize(stmt);
             int pageSize = 4096;
             sqlite3_prepare_v2(db, "PRAGMA page_size", -1, &stmt, nullptr);
             if (sqlite3_step(stmt) == SQLITE_ROW) pageSize = sqlite3_column_int(stmt, 0);
             sqlite3_finalize(stmt);
             // Both statements are finalized first, because sqlite3_close refuses to close a
             // connection that still has open ones.
             sqlite3_close(db);
             std::string bytes = testutil::ReadFile(p);
             // SQLite numbers pages from 1, so page 3 of 4096 bytes starts at offset 8192.
             const size_t start = static_cast<size_t>(page - 1) * static_cast<size_t>(pageSize);
             // The search skips the 8-byte header of a leaf page. The check below keeps the
             // changed byte inside the index page, so the table's own pages stay as they were.
             const size_t at = bytes.find('b', start + 8);
             ASSERT_LT(at, start + static_cast<size_t>(pageSize));
             // Opening for both input and output keeps the existing contents; output alone would
             // truncate the file.
             std::fstream f(p, std::ios::in | std::ios::out | std::ios::binary);
             f.seekp(static_cast<std::streamoff>(at));
             f << 'c';
         },
         30}, // the table itself is whole: every score is read back, in its true order
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testutil::TempDir caseDir;
        const auto path = caseDir / DesktopLeaderboard::FileName;
        c.make(path);
        // Taken after the damage and before a board sees the file, so the comparison below shows
        // whether opening it changed a byte.
        const std::string original = testutil::ReadFile(path);
        {
            DesktopLeaderboard board(path);
            EXPECT_FALSE(board.IsInMemory());
            // The limit of 100 is above the 30 scores of the largest case, so nothing is cut off.
            const auto top = board.Top("b", 100);
            ASSERT_EQ(static_cast<int>(top.size()), c.saved);
            for (int i = 0; i < c.saved; ++i) {
                // With 30 saved scores, row 0 must be P29 with 129 and row 29 must be P0 with 100.
                // With none saved the loop does not run.
                EXPECT_EQ(top[static_cast<size_t>(i)].player, "P" + std::to_string(c.saved - 1 - i));
                EXPECT_EQ(top[static_cast<size_t>(i)].score, 100 + c.saved - 1 - i);
            }
            // Seven points is below every recovered score, so Ana must come last: place 31 after
            // the damaged index, place 1 on an empty board.
            EXPECT_TRUE(board.Upload("b", "Ana", 7, 1));
        }
        const auto kept = testutil::MovedAside(caseDir.Path());
        ASSERT_EQ(kept.size(), 1u);
        EXPECT_TRUE(testutil::ReadFile(kept[0]) == original) << "the refused file was changed";
        DesktopLeaderboard reopened(path);
        int place = 0;
        ASSERT_TRUE(reopened.Best("b", "Ana", &place));
        EXPECT_EQ(place, c.saved + 1);
        // Still one: the replacement is accepted as sound when reopened and is not moved aside in
        // turn.
        EXPECT_EQ(testutil::MovedAside(caseDir.Path()).size(), 1u);
    }
}

// A header claiming a write format SQLite does not know: read, never written, so no upload
// would ever be kept. The board is replaced by a fresh one holding its scores.
TEST_F(DesktopLeaderboardTest, BoardSQLiteWillNotWriteIsReplacedWithItsScores) {
    {
        DesktopLeaderboard seed(File());
        for (int i = 0; i < 5; ++i) ASSERT_TRUE(seed.Upload("b", "P" + std::to_string(i), 100 + i, i));
    }
    testutil::SetWriteFormat(File(), 5);
    // Read after the header was changed, since that is the form in which the file must be kept.
    const std::string original = testutil::ReadFile(File());
    {
        DesktopLeaderboard board(File());
        EXPECT_EQ(board.Top("b").size(), 5u);
        EXPECT_TRUE(board.Upload("b", "Ana", 500, 9));
    }
    DesktopLeaderboard reopened(File());
    int place = 0;
    ASSERT_TRUE(reopened.Best("b", "Ana", &place));
    // Ana's 500 beats the seeded 100 to 104, and the six rows below are those five plus hers.
    EXPECT_EQ(place, 1);
    EXPECT_EQ(reopened.Top("b").size(), 6u);
    const auto kept = testutil::MovedAside(dir.Path());
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_TRUE(testutil::ReadFile(kept[0]) == original) << "the kept file differs";
}

// A full disk, an I/O error or a read-only file is the machine's fault, not the board's: the
// file stays where it is, its scores are still read, and uploads work again once it can write.
TEST_F(DesktopLeaderboardTest, MachineFaultsNeverMoveTheBoardAside) {
    const std::pair<const char*, int> faults[] = {
        {"disk full", SQLITE_FULL}, {"I/O error", SQLITE_IOERR_WRITE}, {"read-only", SQLITE_READONLY}};
    for (const auto& [name, code] : faults) {
        // Each fault is tried both before the board opens its file and after, because opening and
        // uploading can fail separately.
        for (bool atLaunch : {true, false}) {
            SCOPED_TRACE(std::string(name) + (atLaunch ? ", at launch" : ", while running"));
            testutil::TempDir caseDir;
            const auto path = caseDir / DesktopLeaderboard::FileName;
            {
                DesktopLeaderboard seed(path);
                for (int i = 0; i < 5; ++i) ASSERT_TRUE(seed.Upload("b", "P" + std::to_string(i), 100 + i, i));
            }
            // Declared before the board, so it is destroyed after it. Seeding is already finished
            // and meets no injected fault.
            testutil::FaultVfs::Scope vfs;
            if (atLaunch) testutil::FaultVfs::FailAlways(testutil::FaultVfs::Changes, code);
            DesktopLeaderboard board(path);
            if (!atLaunch) testutil::FaultVfs::FailAlways(testutil::FaultVfs::Changes, code);
            EXPECT_FALSE(board.Upload("b", "Ana", 500, 9)) << "nothing can be written";
            EXPECT_EQ(board.Top("b").size(), 5u);
            int place = 0;
            ASSERT_TRUE(board.Best("b", "P4", &place));
            // P4 holds 104, the best of the five seeded scores, so the failed 500 left no trace in
            // the ranking.
            EXPECT_EQ(place, 1);
            EXPECT_TRUE(testutil::MovedAside(caseDir.Path()).empty());
            // Guards against an empty pass: at least one injected failure must really have been
            // hit.
            EXPECT_GT(testutil::FaultVfs::Failures(), 0);
            testutil::FaultVfs::Clear();
            // The same board object must recover by itself, without being reopened.
            EXPECT_TRUE(board.Upload("b", "Ana", 500, 9));
            ASSERT_TRUE(board.Best("b", "Ana", &place));
            EXPECT_EQ(place, 1);
            EXPECT_TRUE(testutil::MovedAside(caseDir.Path()).empty());
        }
    }
}

// A board whose table lost a page, found at launch or while running: every score that can
// still be read goes into the fresh board, the log says how many, the damaged file is kept.
TEST_F(DesktopLeaderboardTest, DamagedBoardKeepsEveryScoreThatCanStillBeRead) {
    // The padding spreads 300 rows over many pages, so losing one costs only a part of them. The
    // colon ends the number, so a search for one player cannot match a longer number.
    auto player = [](int i) { return "Player" + std::to_string(i) + ":" + std::string(120, 'x'); };
    for (bool whileRunning : {false, true}) {
        SCOPED_TRACE(whileRunning ? "found while running" : "found at launch");
        testutil::TempDir caseDir;
        const auto path = caseDir / DesktopLeaderboard::FileName;
        auto board = std::make_unique<DesktopLeaderboard>(path);
        for (int i = 0; i < 300; ++i) ASSERT_TRUE(board->Upload("b", player(i), 1000 + i, i));
        // The running case keeps its board open while the file is damaged underneath it.
        if (!whileRunning) board.reset();
        ASSERT_TRUE(testutil::WreckPageHolding(path, "Player150:"));
        // Starts before the board is reopened, so that a message written during construction is
        // caught too.
        engine::LogCapture log;
        if (!whileRunning) board = std::make_unique<DesktopLeaderboard>(path);
        else EXPECT_EQ(testutil::RunSql(path, "INSERT INTO rank_scores VALUES ('other', 'Zed', 1, 0)"), "")
            << "another program's write makes the board drop its cached pages";
        // In the running case this read is what meets the damage, so the moved file can only be
        // counted afterwards.
        const auto top = board->Top("b", 1000);
        ASSERT_EQ(testutil::MovedAside(caseDir.Path()).size(), 1u);
        EXPECT_GT(top.size(), 250u);
        EXPECT_LT(top.size(), 300u);
        // The seeded scores all differ, so a strict order also rules out a row recovered twice.
        for (size_t i = 1; i < top.size(); ++i) EXPECT_GT(top[i - 1].score, top[i].score);
        // The wrecked page holds a player from the middle, so both ends of the ranking must
        // survive.
        EXPECT_EQ(top.front().player, player(299));
        EXPECT_EQ(top.back().player, player(0));
        int place = 0;
        ASSERT_TRUE(board->Best("b", player(0), &place));
        EXPECT_EQ(place, static_cast<int>(top.size()));
        // The logged number covers all boards, so Zed's row on "other" counts as well when it was
        // inserted.
        const size_t saved = top.size() + board->Top("other").size();
        bool told = false;
        for (const std::string& line : log.Lines())
            told = told || line.find(std::to_string(saved) + " scores could be read back") != std::string::npos;
        EXPECT_TRUE(told) << (log.Lines().empty() ? "" : log.Lines().back());
        // The fresh file holds them, not just this run's memory.
        EXPECT_FALSE(board->IsInMemory());
        board.reset();
        EXPECT_EQ(DesktopLeaderboard(path).Top("b", 1000).size(), top.size());
    }
}

// A missing or non-numeric version leaves 34, and an unknown option is passed over. No-fill comes
// from its switch or from the environment text, where "1" and "yes" turn it on and "0" does not.
TEST(DesktopHostOptionsTest, CommandLineAndEnvironment) {
    struct Case {
        std::vector<std::string> args;
        const char* env;
        int os;
        bool noFill;
    } cases[] = {
        {{}, nullptr, 34, false},
        {{"--os-version", "22"}, nullptr, 22, false},
        {{"--os-version=21", "--ad-no-fill"}, nullptr, 21, true},
        {{"--os-version", "abc"}, "1", 34, true},
        {{"--os-version"}, "0", 34, false},
        {{"--seed", "5"}, "yes", 34, true},
    };
    for (const auto& c : cases) {
        const auto o = DesktopHostOptions::Parse(c.args, c.env);
        // An empty argument list has no first element to name the case by.
        const std::string what = c.args.empty() ? "(none)" : c.args[0];
        EXPECT_EQ(o.osVersion, c.os) << what;
        EXPECT_EQ(o.rewardNoFill, c.noFill) << what;
    }
}

} // namespace
