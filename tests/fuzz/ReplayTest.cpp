// Every file of every seed corpus (and every crash kept under tests/fuzz/corpus) goes
// through the same entry points as the fuzzers, so a fixed finding stays fixed without
// clang. A broken property aborts the run with the target's line on stderr.
#include "fuzz/FuzzTargets.h"

#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

std::filesystem::path Corpus() { return std::filesystem::path(__FILE__).parent_path() / "corpus"; }

TEST(FuzzCorpusReplay, EveryCorpusFileKeepsItsTargetsProperties) {
    engine::LogCapture quiet;
    size_t files = 0;
    for (const fuzz::Target& target : fuzz::Targets()) {
        const auto dir = Corpus() / target.name;
        ASSERT_TRUE(std::filesystem::is_directory(dir)) << "no seed corpus for " << target.name;
        size_t seeds = 0;
        for (const auto& entry : std::filesystem::directory_iterator(dir)) {
            if (!entry.is_regular_file()) continue;
            SCOPED_TRACE(entry.path().string());
            std::ifstream in(entry.path(), std::ios::binary);
            const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
            EXPECT_EQ(target.run(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), 0);
            ++seeds;
        }
        EXPECT_GT(seeds, 0u) << target.name;
        files += seeds;
    }
    EXPECT_GT(files, 0u);
}

} // namespace
