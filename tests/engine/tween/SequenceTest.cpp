/*
 * Builds sequences of tweens, intervals and callbacks, steps them with hand-picked frame times and
 * compares the results with positions worked out on the timeline. A sequence is filled through
 * chained calls before its first Update, and after that the manager's Update moves it together
 * with the tweens inside it. Every Update here passes the same number as scaled and unscaled
 * delta, so time scaling plays no part. Value counts its writes, which lets a test tell a step
 * that has not started from one that wrote its start value.
 */
#include "TweenTestUtil.h"

#include <gtest/gtest.h>

using namespace engine;
using namespace tweentest;

namespace {

struct SequenceTest : ::testing::Test {
    TweenManager tweens;
    Value a, b, c;
};

TEST_F(SequenceTest, IntervalAppendAndJoinShareTheTimeline) {
    // A pause, then a move together with a fade, then one more tween.
    bool completed = false;
    Sequence s = tweens.CreateSequence()
                     .AppendInterval(0.2f)
                     .Append(Linear(tweens, a, 1.0f, 0.5f))
                     .Join(Linear(tweens, b, 1.0f, 0.5f))
                     .Append(Linear(tweens, c, 1.0f, 0.5f))
                     .OnComplete([&] { completed = true; });
    // The joined pair counts once: 0.2 s pause + 0.5 s pair + 0.5 s last tween = 1.2 s.
    EXPECT_FLOAT_EQ(s.Duration(), 1.2f);
    tweens.Update(0.3f, 0.3f);
    // At 0.3 s the pair has run for 0.1 s of its 0.5 s, so both values stand at 0.1 / 0.5 = 0.2.
    EXPECT_NEAR(a.v, 0.2f, 1e-5f);
    EXPECT_NEAR(b.v, 0.2f, 1e-5f);
    EXPECT_EQ(c.writes, 0);
    tweens.Update(0.5f, 0.5f); // the first pair ends at 0.7 s; 0.1 s flows into the last tween
    EXPECT_FLOAT_EQ(a.v, 1.0f);
    EXPECT_FLOAT_EQ(b.v, 1.0f);
    EXPECT_NEAR(c.v, 0.2f, 1e-5f);
    EXPECT_FALSE(completed);
    // The time is now 1.3 s, past the 1.2 s end, so the last value stops at its end value and the
    // handle goes inactive in this same update.
    tweens.Update(0.5f, 0.5f);
    EXPECT_FLOAT_EQ(c.v, 1.0f);
    EXPECT_TRUE(completed);
    EXPECT_FALSE(s.IsActive());
}

TEST_F(SequenceTest, CallbackRunsInTheSameUpdateAndLeftoverTimeCarries) {
    int called = 0;
    tweens.CreateSequence()
        .Append(Linear(tweens, a, 1.0f, 0.25f))
        .AppendCallback([&] {
            ++called;
            EXPECT_FLOAT_EQ(a.v, 1.0f) << "the step before the callback has finished";
        })
        .Append(Linear(tweens, b, 1.0f, 1.0f));
    // The callback sits at 0.25 s; the remaining 0.05 s of the frame must reach the second tween,
    // or a sequence would lose time at every step border.
    tweens.Update(0.3f, 0.3f);
    EXPECT_EQ(called, 1);
    EXPECT_NEAR(b.v, 0.05f, 1e-5f);
    tweens.Update(0.3f, 0.3f);
    EXPECT_EQ(called, 1);
    EXPECT_NEAR(b.v, 0.35f, 1e-5f);
}

TEST_F(SequenceTest, InsertsAndPrependedInterval) {
    Journal journal;
    Sequence s = tweens.CreateSequence()
                     .Insert(0.5f, Linear(tweens, a, 1.0f, 1.0f))
                     .Join(Linear(tweens, b, 1.0f, 1.0f)) // joins the inserted tween
                     .InsertCallback(1.0f, journal.Note("at 1"))
                     .PrependInterval(0.5f);
    // The insert puts both tweens at 0.5 to 1.5 s and the callback at 1.0 s. The prepended
    // interval shifts all of them by 0.5 s: tweens at 1.0 to 2.0 s, callback at 1.5 s, total 2.0
    // s.
    EXPECT_FLOAT_EQ(s.Duration(), 2.0f);
    tweens.Update(0.9f, 0.9f);
    EXPECT_EQ(a.writes, 0);
    tweens.Update(0.2f, 0.2f); // 1.1 s
    EXPECT_NEAR(a.v, 0.1f, 1e-5f);
    EXPECT_NEAR(b.v, 0.1f, 1e-5f);
    EXPECT_TRUE(journal.events.empty());
    tweens.Update(0.5f, 0.5f); // 1.6 s
    EXPECT_EQ(journal.events, std::vector<std::string>{"at 1"});
    EXPECT_NEAR(a.v, 0.6f, 1e-5f);
}

TEST_F(SequenceTest, CallbacksCrossedInOneFrameRunInTimeOrder) {
    Journal journal;
    // The calls are deliberately out of time order. "end" is appended at the end reached so far,
    // 2.0 s, and shares that time with "two", so the tie is settled by the order of adding; "zero"
    // is added last and still runs first.
    tweens.CreateSequence()
        .InsertCallback(2.0f, journal.Note("two"))
        .InsertCallback(1.0f, journal.Note("one"))
        .AppendCallback(journal.Note("end"))
        .InsertCallback(0.0f, journal.Note("zero"))
        .OnComplete(journal.Note("complete"));
    tweens.Update(5.0f, 5.0f);
    EXPECT_EQ(journal.events, (std::vector<std::string>{"zero", "one", "two", "end", "complete"}));
}

TEST_F(SequenceTest, StepReadsItsStartValueWhenItsTurnComes) {
    tweens.CreateSequence().Append(Linear(tweens, a, 10.0f, 1.0f)).Append(Linear(tweens, a, 0.0f, 1.0f));
    // The first step ends with the value at 10, and the second runs from there to 0, so half-way
    // it is 5. Had the second step read its start at creation, it would run from 0 to 0 and give
    // 0.
    tweens.Update(1.5f, 1.5f);
    EXPECT_NEAR(a.v, 5.0f, 1e-5f);
}

TEST_F(SequenceTest, DelayAndLoops) {
    struct Case {
        LoopType type;
        float afterSecondFrame;
        float atEnd;
        int calls;
    };
    // Delay 0.5 s, one 1 s tween 0 -> 10 then a callback, two loops. Frames: 1.0 s, 1.25 s, 1 s.
    const Case cases[] = {
        {LoopType::Restart, 7.5f, 10.0f, 2},
        {LoopType::Yoyo, 2.5f, 0.0f, 1}, // the way back does not repeat the callback
    };
    for (const Case& c : cases) {
        // The sequence of the previous case has completed by now, so nothing else writes to the
        // value and the locals captured by reference are no longer used.
        a = {};
        int calls = 0;
        bool completed = false;
        tweens.CreateSequence()
            .Append(Linear(tweens, a, 10.0f, 1.0f))
            .AppendCallback([&] { ++calls; })
            .SetDelay(0.5f)
            .SetLoops(2, c.type)
            .OnComplete([&] { completed = true; });
        tweens.Update(1.0f, 1.0f);
        EXPECT_NEAR(a.v, 5.0f, 1e-5f);
        // Total 2.25 s less the 0.5 s delay is 1.75 s, which is 0.75 s into the second pass: 7.5
        // going forward, or 10 - 7.5 = 2.5 going back. The delay counts once, not once per loop.
        tweens.Update(1.25f, 1.25f);
        EXPECT_NEAR(a.v, c.afterSecondFrame, 1e-4f) << static_cast<int>(c.type);
        EXPECT_EQ(calls, 1);
        tweens.Update(1.0f, 1.0f);
        EXPECT_NEAR(a.v, c.atEnd, 1e-5f) << static_cast<int>(c.type);
        EXPECT_EQ(calls, c.calls);
        EXPECT_TRUE(completed);
    }
}

TEST_F(SequenceTest, RestartLoopRewindsLaterSteps) {
    tweens.CreateSequence()
        .Append(Linear(tweens, a, 1.0f, 1.0f))
        .Append(Linear(tweens, b, 1.0f, 1.0f))
        .SetLoops(2);
    tweens.Update(2.25f, 2.25f); // second pass, 0.25 s in
    EXPECT_NEAR(a.v, 0.25f, 1e-5f);
    EXPECT_FLOAT_EQ(b.v, 0.0f) << "the second step is back at its start";
}

TEST_F(SequenceTest, NestedTweensBelongToTheirSequence) {
    Tween nested = Linear(tweens, a, 1.0f, 1.0f).SetId(5);
    Sequence s = tweens.CreateSequence().SetDelay(1.0f).Append(nested);
    tweens.Update(0.5f, 0.5f);
    EXPECT_EQ(a.writes, 0) << "not updated on its own";
    // A nested tween can't be ended through its own handle or its id, since that would leave a
    // hole in the sequence that drives it.
    EXPECT_FALSE(nested.Kill());
    EXPECT_EQ(tweens.Kill(5), 0);
    EXPECT_TRUE(nested.IsActive());
    // A tween that already runs on its own cannot be moved into a sequence.
    Tween running = Linear(tweens, b, 1.0f, 1.0f);
    tweens.Update(0.1f, 0.1f);
    Sequence late = tweens.CreateSequence().Append(running);
    // The refused tween adds no time, so the sequence stays empty; it still has to end and free
    // its slot, which the counts at the end check.
    EXPECT_FLOAT_EQ(late.Duration(), 0.0f);
    tweens.Update(2.0f, 2.0f);
    EXPECT_FLOAT_EQ(a.v, 1.0f);
    EXPECT_FALSE(s.IsActive());
    EXPECT_FALSE(nested.IsActive());
    EXPECT_EQ(tweens.TweenCount(), 0);
    EXPECT_EQ(tweens.SequenceCount(), 0);
}

TEST_F(SequenceTest, StepsCanOnlyBeAddedBeforeTheFirstUpdate) {
    LogCapture log;
    Sequence s = tweens.CreateSequence().AppendInterval(1.0f);
    tweens.Update(0.1f, 0.1f);
    s.AppendCallback([] {});
    EXPECT_TRUE(log.Contains("before the sequence's first update"));
    EXPECT_FLOAT_EQ(s.Duration(), 1.0f);
}

TEST_F(SequenceTest, TargetGuardEndsTheSequenceQuietly) {
    auto thing = std::make_unique<Thing>();
    int callbacks = 0;
    tweens.CreateSequence()
        .Append(Linear(tweens, a, 1.0f, 1.0f).OnComplete([&] { ++callbacks; }))
        .AppendCallback([&] { ++callbacks; })
        .SetTarget(thing.get())
        .OnComplete([&] { ++callbacks; })
        .OnKill([&] { ++callbacks; });
    tweens.Update(0.5f, 0.5f);
    const int writes = a.writes;
    thing.reset();
    // The guard is noticed in the update after the target is gone. Nothing more is written, and
    // even the kill callback stays silent, because callbacks may refer to the destroyed object.
    tweens.Update(1.0f, 1.0f);
    EXPECT_EQ(a.writes, writes);
    EXPECT_EQ(callbacks, 0);
    EXPECT_EQ(tweens.SequenceCount(), 0);
}

TEST_F(SequenceTest, DelayedCall) {
    int called = 0;
    tweens.DelayedCall(0.5f, [&] { ++called; });
    tweens.Update(0.4f, 0.4f);
    EXPECT_EQ(called, 0);
    tweens.Update(0.2f, 0.2f);
    EXPECT_EQ(called, 1);
    EXPECT_EQ(tweens.ActiveCount(), 0);
}

} // namespace
