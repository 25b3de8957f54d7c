/*
 * Tests the sources of time and chance that a program can replace or repeat. A SimulatedClock
 * installed as the current clock advances with Scene::Frame and converts to local calendar time
 * through an offset. Random gives the same sequence for the same seed, and its state can be saved
 * and restored in the middle of one.
 */
#include "engine/core/Clock.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"

#include <gtest/gtest.h>

#include <set>

using namespace engine;

namespace {

// Installs a simulated clock for one scope and puts the previous one back at its end.
// Clock::SetCurrent takes ownership, so sim is a borrowed pointer, valid while that clock stays
// installed.
struct ClockGuard {
    SimulatedClock* sim;
    std::unique_ptr<Clock> previous;
    explicit ClockGuard(int64_t start, int offset = 0) {
        auto c = std::make_unique<SimulatedClock>(start, offset);
        sim = c.get();
        previous = Clock::SetCurrent(std::move(c));
    }
    ~ClockGuard() { Clock::SetCurrent(std::move(previous)); }
};

TEST(SimulatedClock, AdvancesWithFramesWithoutDrift) {
    ClockGuard clock(1000);
    Scene scene;
    for (int i = 0; i < 3000; ++i) scene.Frame(1.0f / 60.0f);
    // 3000 frames of 1/60 s are 50 s. Cutting each frame to 16 whole milliseconds would reach just
    // 48000, so the fractions have to be carried over.
    EXPECT_NEAR(Clock::Current().NowMillis(), 1000 + 50000, 1);
}

TEST(SimulatedClock, LocalCalendarUsesTheOffset) {
    // 2026-03-01 23:30 UTC is already March 2nd at UTC+1 and still March 1st at UTC-5.
    const int64_t t = DaysFromCivil(2026, 3, 1) * 86400000LL + (23 * 60 + 30) * 60000LL;
    ClockGuard clock(t, 60);
    LocalDateTime local = Clock::Current().LocalNow();
    EXPECT_EQ(local.day, 2);
    EXPECT_EQ(local.hour, 0);
    EXPECT_EQ(local.minute, 30);
    // Changing the offset leaves the instant alone: 23:30 UTC minus five hours reads 18:30 on
    // March 1st.
    clock.sim->SetUtcOffsetMinutes(-300);
    local = Clock::Current().LocalNow();
    EXPECT_EQ(local.month, 3);
    EXPECT_EQ(local.day, 1);
    EXPECT_EQ(local.hour, 18);
}

TEST(CivilDates, RoundTrip) {
    // Includes a day before day zero, where integer division that rounds towards zero would go
    // wrong.
    for (int64_t d : {-1LL, 0LL, 59LL, 11016LL, 20000LL, 60000LL}) {
        int y, m, day;
        CivilFromDays(d, y, m, day);
        EXPECT_EQ(DaysFromCivil(y, m, day), d);
    }
    EXPECT_EQ(DaysFromCivil(2000, 3, 1) - DaysFromCivil(2000, 2, 28), 2) << "2000 is a leap year";
}

TEST(RandomTest, SeededSequencesRepeatAndRangesHold) {
    Random a(42), b(42);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        // Both generators must be asked for the same ranges in the same order to stay in step.
        const int x = a.Range(3, 7);
        EXPECT_EQ(x, b.Range(3, 7));
        EXPECT_GE(x, 3);
        EXPECT_LT(x, 7);
        seen.insert(x);
        const float f = a.Range(-1.0f, 1.0f);
        EXPECT_EQ(f, b.Range(-1.0f, 1.0f));
        EXPECT_GE(f, -1.0f);
        EXPECT_LE(f, 1.0f);
    }
    // The integer range leaves out its upper end, so the values are 3, 4, 5 and 6. The float range
    // may return its upper end.
    EXPECT_EQ(seen.size(), 4u);
    EXPECT_EQ(a.Range(5, 5), 5) << "an empty range gives its start";
    a.Seed(7);
    b.Seed(8);
    EXPECT_NE(a.Range(0, 1 << 30), b.Range(0, 1 << 30));
}

TEST(RandomTest, StateSavedMidSequenceContinuesTheSameSequence) {
    Random a(99);
    // Moves the generator away from its freshly seeded state, so that saving the seed alone would
    // not be enough.
    for (int i = 0; i < 500; ++i) a.Value();
    const std::string state = a.SaveState();
    Random b(1);
    ASSERT_TRUE(b.LoadState(state));
    for (int i = 0; i < 1000; ++i) ASSERT_EQ(a.Range(0, 1 << 30), b.Range(0, 1 << 30));

    // A state that does not read back changes nothing.
    const std::string before = b.SaveState();
    // Empty text, too few numbers, a state cut in half and a whole state with one number too many.
    // The last shows that trailing input is refused too.
    for (const std::string& bad : {std::string(), std::string("12 34"), state.substr(0, state.size() / 2), state + " 5"})
        EXPECT_FALSE(b.LoadState(bad));
    EXPECT_EQ(b.SaveState(), before);
}

} // namespace
