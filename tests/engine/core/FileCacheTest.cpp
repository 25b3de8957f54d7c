/*
 * Tests FileCache, which keeps byte blocks on disk under a kind and a number. Store writes an
 * entry and Load returns its bytes, or nothing if the entry is absent or fails its check. Each
 * fixture test works in its own temporary folder, while the current cache set by SetCurrent is
 * shared by the whole process.
 */
#include "engine/core/FileCache.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

using engine::FileCache;

class FileCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and test name keep tests that run at the same time out of each other's
        // folders. Removing the folder first clears what an interrupted run with the same name may
        // have left.
        dir = std::filesystem::temp_directory_path() / ("arvella-cache-" + std::to_string(::getpid()) + "-" +
                                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::filesystem::path dir;
};

TEST_F(FileCacheTest, KeepsBytesUnderTheirKey) {
    const FileCache cache(dir);
    const std::vector<uint8_t> bytes = {1, 2, 3, 250, 0, 7};
    EXPECT_FALSE(cache.Load("picture", 42).has_value()); // nothing yet (and no folder)
    ASSERT_TRUE(cache.Store("picture", 42, bytes));
    const auto back = cache.Load("picture", 42);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, bytes);
    // Kind and number together form the key: changing either one misses.
    EXPECT_FALSE(cache.Load("picture", 43).has_value());
    EXPECT_FALSE(cache.Load("clip", 42).has_value());
    ASSERT_TRUE(cache.Store("clip", 42, {})); // an empty entry is an entry
    EXPECT_TRUE(cache.Load("clip", 42).has_value());
}

TEST_F(FileCacheTest, ADamagedOrForeignFileIsNeverTrustedAndIsMadeAgain) {
    const FileCache cache(dir);
    const std::vector<uint8_t> bytes(1000, 9);
    using Spoil = std::function<void(const std::filesystem::path&)>;
    const auto rewrite = [](const std::filesystem::path& f, const std::string& text) {
        std::ofstream(f, std::ios::binary | std::ios::trunc) << text;
    };
    // Each entry damages the stored file in its own way. The lambdas that capture by reference use
    // cache, bytes and rewrite, which outlive the loop below.
    const std::vector<std::pair<const char*, Spoil>> spoils = {
        {"cut short", [](const std::filesystem::path& f) { std::filesystem::resize_file(f, 500); }},
        {"a byte changed",
         [](const std::filesystem::path& f) {
             // Opening for both reading and writing keeps the existing contents, where output
             // alone would truncate the file. The size stays the same, so a length check cannot
             // notice this change.
             std::fstream io(f, std::ios::binary | std::ios::in | std::ios::out);
             io.seekp(700);
             io.put('\x55');
         }},
        {"bytes added", [](const std::filesystem::path& f) { std::ofstream(f, std::ios::binary | std::ios::app) << "x"; }},
        {"another kind of file", [&](const std::filesystem::path& f) { rewrite(f, "\x89PNG\r\n\x1a\n and so on"); }},
        {"empty", [&](const std::filesystem::path& f) { rewrite(f, ""); }},
        {"another key's entry",
         [&](const std::filesystem::path& f) {
             // This file is intact but was written for key 8. Renaming it over key 7's file means
             // that Load has to compare the key held in the entry, not just its integrity.
             ASSERT_TRUE(cache.Store("picture", 8, bytes));
             std::filesystem::rename(cache.FileOf("picture", 8), f);
         }},
    };
    for (const auto& [what, spoil] : spoils) {
        // Starts each round from a good entry, so one kind of damage does not carry over to the
        // next.
        ASSERT_TRUE(cache.Store("picture", 7, bytes));
        const std::filesystem::path file = cache.FileOf("picture", 7);
        spoil(file);
        EXPECT_FALSE(cache.Load("picture", 7).has_value()) << what;
        // Load itself removes a file it rejects, which leaves room for the Store that follows.
        EXPECT_FALSE(std::filesystem::exists(file)) << what << ": the bad file stays";
        ASSERT_TRUE(cache.Store("picture", 7, bytes)) << what;
        EXPECT_EQ(cache.Load("picture", 7), bytes) << what;
    }
}

TEST_F(FileCacheTest, OffUntilTheProgramTurnsItOn) {
    EXPECT_EQ(FileCache::Current(), nullptr);
    FileCache::SetCurrent(dir);
    ASSERT_NE(FileCache::Current(), nullptr);
    EXPECT_EQ(FileCache::Current()->Dir(), dir);
    // An empty path turns the cache off again, so that later tests in this process do not find it
    // on.
    FileCache::SetCurrent({});
    EXPECT_EQ(FileCache::Current(), nullptr);
    // Hashes tell contents apart and chain.
    EXPECT_NE(FileCache::Hash("abc"), FileCache::Hash("abd"));
    // The second argument seeds the hash, so one hash can be fed into the next to cover several
    // pieces.
    EXPECT_NE(FileCache::Hash("abc", 1), FileCache::Hash("abc", 2));
    EXPECT_EQ(FileCache::Hash("abc", 7), FileCache::Hash(std::string_view("abc"), 7)); // a seed, not a length
    EXPECT_EQ(FileCache::Hash("abc"), FileCache::Hash("abc"));
    EXPECT_EQ(FileCache::ProgramHash(), FileCache::ProgramHash());
}

} // namespace
