#pragma once
// The fuzz targets: each takes one input and checks a property of what the game does with
// it, beyond not crashing. A broken property aborts with a line on stderr, so libFuzzer
// keeps the input and the corpus replay (ReplayTest) fails on it.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace fuzz {

using Entry = int (*)(const uint8_t* data, size_t size);

struct Target {
    const char* name; // also the folder of its seed corpus under tests/fuzz/corpus
    Entry run;
};

int StoredSkin(const uint8_t* data, size_t size);
int JsonHelpers(const uint8_t* data, size_t size);
int PayMessage(const uint8_t* data, size_t size);
int CommandLine(const uint8_t* data, size_t size);
int UiScriptParse(const uint8_t* data, size_t size);
int PreferenceRows(const uint8_t* data, size_t size);
int StoreFile(const uint8_t* data, size_t size);
int LeaderboardFile(const uint8_t* data, size_t size);

inline const std::vector<Target>& Targets() {
    static const std::vector<Target> targets = {
        {"stored_skin", StoredSkin},       {"json_helpers", JsonHelpers},       {"pay_message", PayMessage},
        {"command_line", CommandLine},     {"ui_script", UiScriptParse},        {"preference_rows", PreferenceRows},
        {"store_file", StoreFile},         {"leaderboard_file", LeaderboardFile},
    };
    return targets;
}

// Quiets the game's log for the whole run (fuzzers feed it millions of bad inputs).
void QuietLog();

// A folder of this process for the targets that need files; emptied by each input.
const std::string& ScratchDir();
void ClearScratch();

[[noreturn]] inline void Broken(const char* target, const std::string& what) {
    std::fprintf(stderr, "fuzz %s: property broken: %s\n", target, what.c_str());
    std::abort();
}

} // namespace fuzz

#define FUZZ_CHECK(target, cond, what) \
    do {                               \
        if (!(cond)) ::fuzz::Broken(target, what); \
    } while (0)
