/*
 * Checks the current time in milliseconds and the current date as an integer against a simulated
 * clock, so results do not depend on the machine's time or zone. Each clock test first installs
 * its own instant and zone offset, then reads DateUtil, and the fixture restores the earlier clock
 * afterwards. The start-time test needs no clock, so it runs without the fixture.
 */
#include "framework/DateUtil.h"

#include "engine/core/Clock.h"

#include <gtest/gtest.h>

#include <memory>

namespace Arvella {
namespace {

// Installs a simulated clock for one test and puts the previous clock back.
class DateUtilTest : public ::testing::Test {
protected:
    // May be called repeatedly in one test. Only the first call keeps the clock it replaced; later
    // calls get back a simulated one, and saving that would make TearDown reinstall it for the
    // tests that follow.
    void Use(int64_t utcMillis, int offsetMinutes) {
        auto previous = engine::Clock::SetCurrent(std::make_unique<engine::SimulatedClock>(utcMillis, offsetMinutes));
        if (!_saved) _saved = std::move(previous);
    }
    void TearDown() override {
        if (_saved) engine::Clock::SetCurrent(std::move(_saved));
    }

private:
    std::unique_ptr<engine::Clock> _saved;
};

constexpr int64_t kNewYear2026Utc = 1767225600000LL; // 2026-01-01 00:00 UTC

TEST_F(DateUtilTest, CurrentTimeMillisReadsTheClockAndFollowsIt) {
    Use(kNewYear2026Utc + 123, 0);
    EXPECT_EQ(DateUtil::CurrentTimeMillis(), kNewYear2026Utc + 123);
    // Advance takes seconds: 1.5 adds 1500 ms, so the 123 above becomes 1623.
    engine::Clock::Current().Advance(1.5);
    EXPECT_EQ(DateUtil::CurrentTimeMillis(), kNewYear2026Utc + 1623);
}

TEST_F(DateUtilTest, CurrentTimeMillisIsUtcWhateverTheZone) {
    Use(kNewYear2026Utc, 9 * 60);
    EXPECT_EQ(DateUtil::CurrentTimeMillis(), kNewYear2026Utc);
}

TEST_F(DateUtilTest, DayIntUsesTheLocalDateNotTheUtcDate) {
    struct Case {
        int64_t utc;
        int offsetMinutes;
        int expected;
    };
    // The expected value is the local date's digits, year * 10000 + month * 100 + day, so 1 March
    // 2026 is 20260301.
    const Case cases[] = {
        {kNewYear2026Utc, 0, 20260101},
        {kNewYear2026Utc - 1, 0, 20251231},               // last millisecond of 2025 in UTC
        {kNewYear2026Utc - 3600000, 2 * 60, 20260101},    // 23:00 UTC on Dec 31 is 01:00 in UTC+2
        {kNewYear2026Utc + 3600000, -5 * 60, 20251231},   // 01:00 UTC on Jan 1 is 20:00 in UTC-5
        {kNewYear2026Utc + 59 * 86400000LL, 0, 20260301}, // 2026 is not a leap year
        {951782400000LL, 0, 20000229},                    // 2000 is
    };
    for (const Case& c : cases) {
        Use(c.utc, c.offsetMinutes);
        EXPECT_EQ(DateUtil::GetCurrDayInt(), c.expected) << c.utc << " at offset " << c.offsetMinutes;
    }
}

TEST_F(DateUtilTest, DayIntIsZeroForAYearWithoutFourDigits) {
    Use(253402300800000LL, 0); // 10000-01-01
    EXPECT_EQ(DateUtil::GetCurrDayInt(), 0);
}

TEST(DateUtilStart, StartTimeIsTheUnixEpoch) {
    EXPECT_EQ(DateUtil::StartTime().time_since_epoch().count(), 0);
    EXPECT_EQ(DateUtil::StartTime(), DateUtil::UtcStartTime);
    EXPECT_EQ(DateUtil::ServerDelta, 0);
}

} // namespace
} // namespace Arvella
