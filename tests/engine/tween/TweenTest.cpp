/*
 * Follows single tweens through their life: default ease, delay, start value, loops, relative and
 * reversed ends, value types, time source and target guard. A tween is made by To with a getter, a
 * setter, an end value and a duration, is configured through its handle, and then moves when the
 * manager's Update is called with a scaled and an unscaled delta. Most tests use linear easing, so
 * an expected value is simply start + (end - start) * progress. Step lengths such as 0.25 and 0.5
 * are exact in binary, which keeps the comparisons at borders reliable.
 */
#include "TweenTestUtil.h"

#include <gtest/gtest.h>

#include <glm/vec3.hpp>

using namespace engine;
using namespace tweentest;

namespace {

struct TweenTest : ::testing::Test {
    TweenManager tweens;
    Value value;
};

TEST_F(TweenTest, DefaultEaseIsOutQuadAndAManagerSetting) {
    EXPECT_EQ(tweens.DefaultEase(), Ease::OutQuad);
    Value other;
    tweens.To(value.Get(), value.Set(), 1.0f, 1.0f);
    tweens.SetDefaultEase(Ease::Linear); // applies to tweens created from now on
    tweens.To(other.Get(), other.Set(), 1.0f, 1.0f);
    tweens.Update(0.5f, 0.5f);
    // Out-quad at half time gives 1 - (1 - 0.5)^2 = 0.75, against 0.5 for linear; the first tween
    // keeps the ease it was created with.
    EXPECT_FLOAT_EQ(value.v, 0.75f);
    EXPECT_FLOAT_EQ(other.v, 0.5f);
}

TEST_F(TweenTest, RunsToTheEndWithCallbacksInOrder) {
    Journal journal;
    Tween t = Linear(tweens, value, 10.0f, 1.0f)
                  .OnStart(journal.Note("start"))
                  .OnUpdate(journal.Note("update"))
                  .OnComplete(journal.Note("complete"))
                  .OnKill(journal.Note("kill"));
    EXPECT_TRUE(t.IsActive());
    tweens.Update(0.6f, 0.6f);
    EXPECT_FLOAT_EQ(value.v, 6.0f);
    // The time is now 1.2 s of a 1 s tween, so progress stops at 1 and the value does not
    // overshoot to 12.
    tweens.Update(0.6f, 0.6f);
    EXPECT_FLOAT_EQ(value.v, 10.0f);
    EXPECT_FALSE(t.IsActive());
    EXPECT_EQ(tweens.ActiveCount(), 0);
    tweens.Update(0.6f, 0.6f);
    // The last frame still reports an update before complete, and a tween that ends by itself also
    // gets its kill callback. The third Update adds nothing.
    EXPECT_EQ(journal.events, (std::vector<std::string>{"start", "update", "update", "complete", "kill"}));
}

TEST_F(TweenTest, IntTweenRoundsHalvesToEven) {
    // 0 -> 3 linearly over 3 s: the eased value at t is exactly t.
    const std::pair<float, int> cases[] = {{0.5f, 0}, {0.6f, 1}, {1.0f, 1}, {1.5f, 2}, {2.5f, 2}, {3.0f, 3}};
    for (const auto& [time, expected] : cases) {
        TweenManager own; // a fresh manager per case: no tween outlives its `number`
        int number = 0;
        own.To([&] { return number; }, [&](int n) { number = n; }, 3, 3.0f).SetEase(Ease::Linear);
        own.Update(time, time);
        EXPECT_EQ(number, expected) << "at " << time << " s";
    }
}

TEST_F(TweenTest, DelayWaitsAndStartValueIsReadWhenItStarts) {
    bool started = false;
    Linear(tweens, value, 10.0f, 1.0f).SetDelay(0.5f).OnStart([&] { started = true; });
    tweens.Update(0.3f, 0.3f);
    EXPECT_FALSE(started);
    EXPECT_EQ(value.writes, 0);
    value.v = 5.0f; // changed by someone else during the delay
    tweens.Update(0.3f, 0.3f); // 0.1 s past the delay
    EXPECT_TRUE(started);
    // The run goes from 5 to 10 and is one tenth done: 5 + 5 * 0.1 = 5.5. A start value read at
    // creation would have given 1.
    EXPECT_NEAR(value.v, 5.5f, 1e-5f);
}

TEST_F(TweenTest, LoopTypes) {
    struct Case {
        LoopType type;
        float samples[4]; // after 0.25, 1.25, 2.25 and 3.5 s
    };
    const Case cases[] = {
        {LoopType::Restart, {2.5f, 2.5f, 2.5f, 10.0f}},
        {LoopType::Yoyo, {2.5f, 7.5f, 2.5f, 10.0f}},
        {LoopType::Incremental, {2.5f, 12.5f, 22.5f, 30.0f}},
    };
    for (const Case& c : cases) {
        // Resets the value so that each case starts at 0; the tween of the case before has already
        // completed.
        value = {};
        int completed = 0;
        Tween t = Linear(tweens, value, 10.0f, 1.0f).SetLoops(3, c.type).OnComplete([&] { ++completed; });
        const float steps[] = {0.25f, 1.0f, 1.0f, 1.25f};
        for (int i = 0; i < 4; ++i) {
            tweens.Update(steps[i], steps[i]);
            EXPECT_NEAR(value.v, c.samples[i], 1e-4f) << "loop type " << static_cast<int>(c.type) << ", sample " << i;
        }
        EXPECT_EQ(completed, 1);
        EXPECT_FALSE(t.IsActive());
    }
}

TEST_F(TweenTest, EndlessIncrementalRelativeRotationKeepsTurning) {
    glm::vec3 rotation{10.0f, 20.0f, 30.0f};
    Tween spin = tweens
                     .To([&] { return rotation; }, [&](glm::vec3 r) { rotation = r; }, glm::vec3(0.0f, 0.0f, 360.0f),
                         1.0f)
                     .SetRelative()
                     .SetEase(Ease::Linear)
                     .SetLoops(-1, LoopType::Incremental);
    for (int frame = 0; frame < 4000; ++frame) tweens.Update(0.25f, 0.25f); // 1000 turns
    // 1000 turns of 360 degrees on top of the 30 at the start. Near 360000 neighbouring floats are
    // about 0.03 apart, so 0.05 leaves room for little more than one rounding step; an error added
    // up per loop would show.
    EXPECT_NEAR(rotation.z, 30.0f + 360000.0f, 0.05f);
    tweens.Update(0.5f, 0.5f);
    EXPECT_NEAR(rotation.z, 30.0f + 360180.0f, 0.05f);
    EXPECT_FLOAT_EQ(rotation.x, 10.0f);
    EXPECT_FLOAT_EQ(rotation.y, 20.0f);
    EXPECT_TRUE(spin.IsActive());
}

TEST_F(TweenTest, RelativeAndFromStartingPoints) {
    struct Case {
        const char* name;
        std::function<void(Tween)> configure;
        float atStart;
        float atEnd;
    };
    // The value is 2 when the tween is created and 4 when it starts (after its delay); end value 8.
    const Case cases[] = {
        {"to", [](Tween) {}, 4.0f, 8.0f},
        {"relative", [](Tween t) { t.SetRelative(); }, 4.0f, 12.0f},
        {"from end", [](Tween t) { t.From(); }, 8.0f, 4.0f},
        {"from value", [](Tween t) { t.From(1.0f); }, 1.0f, 8.0f},
        {"relative from end", [](Tween t) { t.SetRelative().From(); }, 12.0f, 4.0f},
    };
    for (const Case& c : cases) {
        value.v = 2.0f;
        Tween t = Linear(tweens, value, 8.0f, 1.0f).SetDelay(0.5f);
        // The handle is passed by value, but the copy refers to the same tween, so the settings
        // take effect.
        c.configure(t);
        tweens.Update(0.25f, 0.25f);
        value.v = 4.0f;
        // Both waits add up to exactly the 0.5 s delay. The tween must write its start value even
        // at progress 0, or the cases with From would still show 4 here.
        tweens.Update(0.25f, 0.25f); // starts exactly now: progress 0
        EXPECT_FLOAT_EQ(value.v, c.atStart) << c.name;
        tweens.Update(1.0f, 1.0f);
        EXPECT_FLOAT_EQ(value.v, c.atEnd) << c.name;
    }
}

TEST_F(TweenTest, VectorAndColourTweens) {
    glm::vec2 position{0.0f};
    glm::vec4 colour{1.0f, 1.0f, 1.0f, 0.0f};
    tweens.To([&] { return position; }, [&](glm::vec2 p) { position = p; }, glm::vec2(4.0f, -2.0f), 1.0f)
        .SetEase(Ease::Linear);
    tweens.To([&] { return colour; }, [&](glm::vec4 c) { colour = c; }, glm::vec4(0.0f, 0.5f, 1.0f, 1.0f), 1.0f)
        .SetEase(Ease::Linear);
    // Each component runs on its own between its two ends, for example green from 1 to 0.5 gives
    // 0.75 half-way, and blue stays at 1.
    tweens.Update(0.5f, 0.5f);
    EXPECT_FLOAT_EQ(position.x, 2.0f);
    EXPECT_FLOAT_EQ(position.y, -1.0f);
    EXPECT_FLOAT_EQ(colour.r, 0.5f);
    EXPECT_FLOAT_EQ(colour.g, 0.75f);
    EXPECT_FLOAT_EQ(colour.b, 1.0f);
    EXPECT_FLOAT_EQ(colour.a, 0.5f);
}

TEST_F(TweenTest, ScaledAndUnscaledTime) {
    // A time scale of 0: the scaled delta is 0 while the unscaled one runs on.
    Value unscaled, scaledSeq, unscaledSeq;
    Linear(tweens, value, 1.0f, 1.0f);
    Linear(tweens, unscaled, 1.0f, 1.0f).SetUpdate(true);
    tweens.CreateSequence().Append(Linear(tweens, scaledSeq, 1.0f, 1.0f));
    tweens.CreateSequence().Append(Linear(tweens, unscaledSeq, 1.0f, 1.0f)).SetUpdate(true);
    // The first argument is the scaled delta, the second the unscaled one; SetUpdate(true) makes a
    // tween or sequence follow the second. A nested tween takes the time of its sequence.
    tweens.Update(0.0f, 0.5f);
    tweens.Update(0.0f, 0.25f);
    EXPECT_FLOAT_EQ(unscaled.v, 0.75f);
    EXPECT_FLOAT_EQ(unscaledSeq.v, 0.75f);
    EXPECT_FLOAT_EQ(value.v, 0.0f);
    EXPECT_FLOAT_EQ(scaledSeq.v, 0.0f);
    // None has reached 1 s yet: two are at 0.75 s and the two on scaled time still wait at 0.
    EXPECT_EQ(tweens.ActiveCount(), 4);
}

TEST_F(TweenTest, TargetGuardEndsTheTweenQuietly) {
    auto thing = std::make_unique<Thing>();
    int callbacks = 0;
    Tween t = Linear(tweens, value, 1.0f, 1.0f)
                  .SetTarget(thing.get())
                  .OnUpdate([&] { ++callbacks; })
                  .OnComplete([&] { ++callbacks; })
                  .OnKill([&] { ++callbacks; });
    tweens.Update(0.25f, 0.25f);
    EXPECT_EQ(value.writes, 1);
    EXPECT_EQ(callbacks, 1);
    // The tween doesn't own its target; destroying it ends the tween without a further write or
    // callback, the kill callback included.
    thing.reset();
    tweens.Update(0.25f, 0.25f);
    EXPECT_FALSE(t.IsActive());
    EXPECT_EQ(value.writes, 1);
    EXPECT_EQ(callbacks, 1);

    // The same when the target goes first and the tween is then completed by id.
    auto other = std::make_unique<Thing>();
    Linear(tweens, value, 5.0f, 1.0f).SetId(4).SetTarget(other.get()).OnComplete([&] { ++callbacks; });
    other.reset();
    // Completing normally writes the end value 5 and calls back, but the check for a dead target
    // has to come first.
    tweens.Kill(4, true);
    tweens.Update(1.0f, 1.0f);
    EXPECT_EQ(value.writes, 1);
    EXPECT_EQ(callbacks, 1);
}

} // namespace
