#pragma once
// The millisecond clock and the local calendar, behind one seam so that day-change
// rules and timers can be driven by tests and by headless runs.
#include <cstdint>
#include <memory>

namespace engine {

struct LocalDateTime {
    int year = 1970, month = 1, day = 1;   // calendar date in the local time zone
    int hour = 0, minute = 0, second = 0;
    int millisecond = 0;
};

class Clock {
public:
    virtual ~Clock() = default;
    // Milliseconds since 1970-01-01 00:00 UTC.
    virtual int64_t NowMillis() const = 0;
    // Offset of local time from UTC at `utcMillis`, in minutes (east positive).
    virtual int UtcOffsetMinutes(int64_t utcMillis) const = 0;
    // Advances simulated time; the system clock ignores it.
    virtual void Advance(double /*seconds*/) {}

    LocalDateTime ToLocal(int64_t utcMillis) const;
    LocalDateTime LocalNow() const { return ToLocal(NowMillis()); }

    // The clock the whole program reads. Defaults to the system clock.
    static Clock& Current();
    // Replaces the current clock; returns the previous one.
    static std::unique_ptr<Clock> SetCurrent(std::unique_ptr<Clock> clock);
};

// Reads the operating system's clock and time zone.
class SystemClock : public Clock {
public:
    int64_t NowMillis() const override;
    int UtcOffsetMinutes(int64_t utcMillis) const override;
};

// Time that moves only when told to (by the frame loop in headless runs, or by tests).
class SimulatedClock : public Clock {
public:
    explicit SimulatedClock(int64_t startMillis = 1767225600000LL /* 2026-01-01 00:00 UTC */,
                            int utcOffsetMinutes = 0);
    int64_t NowMillis() const override;
    int UtcOffsetMinutes(int64_t utcMillis) const override;
    void Advance(double seconds) override;

    void SetNowMillis(int64_t millis);
    void SetUtcOffsetMinutes(int minutes) { _offsetMinutes = minutes; }

private:
    int64_t _micros; // kept in microseconds so many small steps do not drift
    int _offsetMinutes;
};

// Civil date helpers (proleptic Gregorian), used by the clocks and by day rules.
int64_t DaysFromCivil(int year, int month, int day);
void CivilFromDays(int64_t days, int& year, int& month, int& day);

} // namespace engine
