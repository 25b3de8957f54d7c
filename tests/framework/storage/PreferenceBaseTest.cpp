/*
 * Checks the typed preference accessors against the raw store beneath them, writing on one side
 * and reading on the other so that the stored form is pinned as well as the round trip. The
 * fixture gives each test its own store file, and Relaunch reopens it so that values come back
 * from disk.
 */
#include "framework/PreferenceBase.h"

#include "framework/storage/StorageFixture.h"

#include <limits>

namespace {

using Arvella::PreferenceBase;
using PreferenceBaseTest = testutil::StorageFixture;

TEST_F(PreferenceBaseTest, AbsentKeysReadTheDefaultWithoutWriting) {
    EXPECT_EQ(PreferenceBase::GetString("S", "dv"), "dv");
    // Asking with both defaults rules out a fixed answer.
    EXPECT_TRUE(PreferenceBase::GetBool("B", true));
    EXPECT_FALSE(PreferenceBase::GetBool("B", false));
    EXPECT_EQ(PreferenceBase::GetInt("I", 17), 17);
    EXPECT_EQ(PreferenceBase::GetLong("L", -5), -5);
    EXPECT_EQ(PreferenceBase::GetFloat("F", 0.25f), 0.25f);
    EXPECT_EQ(Store().WriteCount(), 0);
}

TEST_F(PreferenceBaseTest, WritesUseTheFixedEncodingAndSurviveRelaunch) {
    PreferenceBase::PutString("S", "text");
    PreferenceBase::PutBool("T", true);
    PreferenceBase::PutBool("F", false);
    PreferenceBase::PutInt("I", -12);
    // This is -(2^53 + 1), which a double cannot hold, so a detour through floating point would
    // change it.
    PreferenceBase::PutLong("L", -9007199254740993LL);
    PreferenceBase::PutFloat("V", 0.3f);
    Relaunch();

    EXPECT_EQ(Store().GetString("S", ""), "text");
    // The default of -1 is neither encoding, so a missing key cannot pass for a stored bool.
    EXPECT_EQ(Store().GetInt("T", -1), 1);
    EXPECT_EQ(Store().GetInt("F", -1), 0);
    EXPECT_EQ(Store().GetInt("I", 0), -12);
    EXPECT_EQ(Store().GetString("L", ""), "-9007199254740993");
    EXPECT_EQ(Store().GetFloat("V", 0.0f), 0.3f);

    EXPECT_EQ(PreferenceBase::GetString("S", ""), "text");
    EXPECT_TRUE(PreferenceBase::GetBool("T", false));
    EXPECT_FALSE(PreferenceBase::GetBool("F", true));
    EXPECT_EQ(PreferenceBase::GetInt("I", 0), -12);
    EXPECT_EQ(PreferenceBase::GetLong("L", 0), -9007199254740993LL);
    EXPECT_EQ(PreferenceBase::GetFloat("V", 0.0f), 0.3f);
}

TEST_F(PreferenceBaseTest, BoolIsTrueOnlyForExactlyOne) {
    const std::pair<int, bool> cases[] = {{1, true}, {0, false}, {2, false}, {-1, false}};
    for (const auto& [stored, expected] : cases) {
        Store().SetInt("B", stored);
        // The default is the opposite of the expected value, so falling back to it would fail.
        EXPECT_EQ(PreferenceBase::GetBool("B", !expected), expected) << stored;
    }
}

// Zero, not the caller's default of 77, is the answer for a key that exists but does not hold a
// whole number. The entire text has to parse: "12x" and " 12" are refused rather than read as 12.
TEST_F(PreferenceBaseTest, LongTextThatDoesNotParseReadsZero) {
    const std::pair<const char*, int64_t> cases[] = {
        {"1767225600123", 1767225600123LL},
        {"-42", -42},
        {"9223372036854775807", std::numeric_limits<int64_t>::max()},
        {"-9223372036854775808", std::numeric_limits<int64_t>::min()},
        {"9223372036854775808", 0}, // out of range
        {"abc", 0},
        {"", 0},
        {"12x", 0},
        {" 12", 0},
        {"1.5", 0},
    };
    for (const auto& [text, expected] : cases) {
        Store().SetString("L", text);
        EXPECT_EQ(PreferenceBase::GetLong("L", 77), expected) << '"' << text << '"';
    }
}

} // namespace
