/*
 * Turns day counts into calendar dates and back, and provides the real and the simulated clock.
 * ToLocal shifts a UTC time by the clock's own offset, splits off whole days and passes them to
 * CivilFromDays. One replaceable instance serves the program; SetCurrent hands the old one to the
 * caller, so a reference taken from Current earlier lasts only as long as the caller keeps it.
 */
#include "engine/core/Clock.h"

#include <chrono>
#include <ctime>

namespace engine {

// Howard Hinnant's days-from-civil algorithm.
int64_t DaysFromCivil(int y, int m, int d) {
    // Years are counted from March, so January and February belong to the year before and a leap
    // day comes last.
    y -= m <= 2;
    // Division truncates towards zero, so negative years are shifted first to round down.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    // Days since 1 March: that day itself gives 0, and 1 January gives 306.
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 400 years have 146097 days, and 719468 moves day 0 to 1970-01-01. That date has era 4 and
    // doe 135080: 584388 + 135080 - 719468 = 0.
    return era * 146097 + doe - 719468;
}

// The inverse of DaysFromCivil, through the same March-based years and 400-year eras.
void CivilFromDays(int64_t z, int& year, int& month, int& day) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t y = yoe + era * 400;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    year = static_cast<int>(y + (month <= 2));
}

LocalDateTime Clock::ToLocal(int64_t utcMillis) const {
    const int64_t local = utcMillis + static_cast<int64_t>(UtcOffsetMinutes(utcMillis)) * 60000;
    int64_t days = local / 86400000;
    int64_t msOfDay = local % 86400000;
    // Times before 1970 leave a negative remainder: -1 ms becomes day -1 at 23:59:59.999.
    if (msOfDay < 0) {
        msOfDay += 86400000;
        --days;
    }
    LocalDateTime t;
    CivilFromDays(days, t.year, t.month, t.day);
    t.hour = static_cast<int>(msOfDay / 3600000);
    t.minute = static_cast<int>(msOfDay / 60000 % 60);
    t.second = static_cast<int>(msOfDay / 1000 % 60);
    t.millisecond = static_cast<int>(msOfDay % 1000);
    return t;
}

namespace {
std::unique_ptr<Clock>& CurrentSlot() {
    static std::unique_ptr<Clock> clock = std::make_unique<SystemClock>();
    return clock;
}
} // namespace

Clock& Clock::Current() { return *CurrentSlot(); }

std::unique_ptr<Clock> Clock::SetCurrent(std::unique_ptr<Clock> clock) {
    auto previous = std::move(CurrentSlot());
    // Null brings the system clock back, so the slot is never left empty for Current.
    CurrentSlot() = clock ? std::move(clock) : std::make_unique<SystemClock>();
    return previous;
}

int64_t SystemClock::NowMillis() const {
    using namespace std::chrono;
    const auto us = duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
    // Round to the nearest millisecond, halves to even.
    int64_t ms = us / 1000;
    // 1500 us round to 2 ms, and 2500 us also to 2.
    const int64_t rem = us % 1000;
    if (rem > 500 || (rem == 500 && (ms & 1))) ++ms;
    return ms;
}

int SystemClock::UtcOffsetMinutes(int64_t utcMillis) const {
    const std::time_t t = static_cast<std::time_t>(utcMillis / 1000);
    std::tm local{};
    localtime_r(&t, &local);
    return static_cast<int>(local.tm_gmtoff / 60);
}

SimulatedClock::SimulatedClock(int64_t startMillis, int utcOffsetMinutes)
    : _micros(startMillis * 1000), _offsetMinutes(utcOffsetMinutes) {}

int64_t SimulatedClock::NowMillis() const { return _micros / 1000; }

int SimulatedClock::UtcOffsetMinutes(int64_t) const { return _offsetMinutes; }

void SimulatedClock::Advance(double seconds) {
    // Rounds to the nearest microsecond: 1/60 s adds 16667. Zero, negative and NaN steps are
    // ignored, so Advance never turns time back.
    if (seconds > 0) _micros += static_cast<int64_t>(seconds * 1e6 + 0.5);
}

void SimulatedClock::SetNowMillis(int64_t millis) { _micros = millis * 1000; }

} // namespace engine
