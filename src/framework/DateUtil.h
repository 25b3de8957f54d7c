#pragma once
// The game's millisecond clock and day number. Every time stamp of the game (match
// start, food expiry, region upkeep, chest, sign-in) is a reading of CurrentTimeMillis,
// which comes from engine::Clock::Current() so tests and headless runs can drive it.
#include <chrono>
#include <cstdint>

namespace Arvella {

// A point in time, UTC, at millisecond resolution.
using DateTime = std::chrono::sys_time<std::chrono::milliseconds>;

class DateUtil {
public:
    DateUtil() = delete;

    // Reserved for a server clock correction; nothing reads it yet.
    static inline int64_t ServerDelta = 0;
    // 1970-01-01 00:00:00 UTC, the zero of CurrentTimeMillis.
    static constexpr DateTime UtcStartTime{};

    // Milliseconds since UtcStartTime (UTC).
    static int64_t CurrentTimeMillis();
    // Today's local date as yyyyMMdd (e.g. 20260101); 0 when the year has no
    // four-digit form.
    static int GetCurrDayInt();
    // A fresh 1970-01-01 00:00:00 UTC.
    static DateTime StartTime() { return DateTime{}; }
};

} // namespace Arvella
