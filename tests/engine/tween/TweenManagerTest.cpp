/*
 * Checks how the manager ends, completes and recycles tweens and sequences: by id, through
 * handles, from inside callbacks, after exceptions and with bad input. Handles are light
 * references that must turn inactive once their tween or manager is gone, even when the slot is
 * used again. Several tests depend on creation order, because Update visits tweens in that order
 * and a callback can affect those still waiting for their turn. The current manager is
 * process-wide state, so the test that sets it also resets it before it ends.
 */
#include "TweenTestUtil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <stdexcept>

using namespace engine;
using namespace tweentest;

namespace {

struct TweenManagerTest : ::testing::Test {
    TweenManager tweens;
    Value a, b, c;
};

TEST_F(TweenManagerTest, KillByIdWithAndWithoutComplete) {
    for (const bool complete : {false, true}) {
        a = {};
        b = {};
        // The callbacks hold a pointer to this journal, so everything that uses it must have ended
        // before the loop body does; the long update at the end takes care of that.
        Journal journal;
        Linear(tweens, a, 10.0f, 1.0f).SetId(7).OnComplete(journal.Note("tween complete")).OnKill(journal.Note("tween kill"));
        tweens.CreateSequence()
            .SetId(7)
            .Append(Linear(tweens, b, 1.0f, 1.0f))
            .AppendCallback(journal.Note("step"))
            .AppendInterval(1.0f)
            .AppendCallback(journal.Note("last step"))
            .OnComplete(journal.Note("sequence complete"))
            .OnKill(journal.Note("sequence kill"));
        Linear(tweens, c, 1.0f, 1.0f).SetId(8);
        tweens.Update(0.5f, 0.5f);
        EXPECT_TRUE(tweens.IsTweening(7));

        // The count covers top-level items only: one tween and one sequence. The tween nested in
        // the sequence is not counted.
        EXPECT_EQ(tweens.Kill(7, complete), 2);
        EXPECT_FALSE(tweens.IsTweening(7));
        EXPECT_TRUE(tweens.IsTweening(8)) << "other ids are untouched";
        if (complete) {
            EXPECT_FLOAT_EQ(a.v, 10.0f);
            EXPECT_FLOAT_EQ(b.v, 1.0f);
            // Completing plays what is left of the sequence, so both step callbacks run in time
            // order before the sequence's own complete and kill callbacks. A plain kill skips them
            // all except the kill callbacks.
            EXPECT_EQ(journal.events, (std::vector<std::string>{"tween complete", "tween kill", "step", "last step",
                                                                "sequence complete", "sequence kill"}));
        } else {
            EXPECT_FLOAT_EQ(a.v, 5.0f);
            EXPECT_FLOAT_EQ(b.v, 0.5f);
            EXPECT_EQ(journal.events, (std::vector<std::string>{"tween kill", "sequence kill"}));
        }
        const auto events = journal.events;
        EXPECT_EQ(tweens.Kill(7, complete), 0) << "killing twice is harmless";
        EXPECT_EQ(tweens.Kill(12345, true), 0);
        // Long enough to finish the tween with id 8 as well, so the active count can reach 0, and
        // late enough to show that the killed items call nothing more.
        tweens.Update(5.0f, 5.0f);
        EXPECT_EQ(journal.events, events);
        EXPECT_EQ(tweens.ActiveCount(), 0);
    }
}

TEST_F(TweenManagerTest, KillOrCompleteBeforeTheFirstUpdate) {
    a.v = 3.0f;
    bool started = false, completed = false;
    Linear(tweens, a, 1.0f, 1.0f).SetId(2).SetRelative().SetDelay(5.0f).OnStart([&] { started = true; }).OnComplete([&] {
        completed = true;
    });
    // Completing must first start the tween, although 5 s of delay are left: it reads the start
    // value 3, adds the relative 1 and ends at 4.
    EXPECT_EQ(tweens.Complete(2), 1);
    EXPECT_TRUE(started);
    EXPECT_TRUE(completed);
    EXPECT_FLOAT_EQ(a.v, 4.0f);
    Tween t = Linear(tweens, b, 1.0f, 1.0f);
    EXPECT_TRUE(t.Kill());
    tweens.Update(1.0f, 1.0f);
    EXPECT_EQ(b.writes, 0);
}

TEST_F(TweenManagerTest, HandlesAreSafeAfterTheTweenAndTheManagerAreGone) {
    Tween old = Linear(tweens, a, 1.0f, 0.1f);
    tweens.Update(0.2f, 0.2f);
    EXPECT_FALSE(old.IsActive());
    // A new tween may reuse the slot: the old handle must not reach it.
    Tween fresh = Linear(tweens, b, 1.0f, 1.0f);
    // Each setter on a stale handle has to do nothing yet still return a handle, so that a chain
    // like this one can run to its end.
    old.SetEase(Ease::InBack).SetLoops(3).OnComplete([] { FAIL() << "stale handle reached a new tween"; });
    EXPECT_FALSE(old.Kill());
    EXPECT_EQ(old.Id(), 0);
    tweens.Update(1.0f, 1.0f);
    EXPECT_FLOAT_EQ(b.v, 1.0f);
    EXPECT_FALSE(fresh.IsActive());

    auto scoped = std::make_unique<TweenManager>();
    Tween orphan = Linear(*scoped, c, 1.0f, 1.0f);
    Sequence orphanSequence = scoped->CreateSequence();
    // From here on the two handles refer to a manager that no longer exists, and each call on them
    // must notice this before touching it.
    scoped.reset();
    EXPECT_FALSE(orphan.IsActive());
    EXPECT_FALSE(orphan.SetDelay(1.0f).Kill(true));
    EXPECT_FALSE(orphanSequence.AppendInterval(1.0f).IsActive());
    EXPECT_FALSE(Tween{}.IsActive());
}

TEST_F(TweenManagerTest, AddingAndKillingInsideCallbacks) {
    Tween second;
    // The variable is captured by reference and filled on the next line; that works because the
    // callback first runs during Update. This tween is created earlier, so it is updated earlier
    // and kills the other before its first write.
    Linear(tweens, a, 1.0f, 1.0f).OnUpdate([&] { second.Kill(); });
    second = Linear(tweens, b, 1.0f, 1.0f);
    Tween self = Linear(tweens, c, 1.0f, 1.0f);
    bool selfCompleted = false;
    // The value is written before the update callback runs, so one write is expected even though
    // the tween kills itself. A plain kill does not count as completion.
    self.OnUpdate([&] { self.Kill(); }).OnComplete([&] { selfCompleted = true; });

    Value late;
    Tween added;
    Linear(tweens, a, 2.0f, 0.5f).SetId(3).OnComplete([&] { added = Linear(tweens, late, 1.0f, 1.0f); });

    tweens.Update(0.25f, 0.25f);
    EXPECT_EQ(b.writes, 0) << "killed before its turn in the same update";
    EXPECT_EQ(c.writes, 1);
    EXPECT_FALSE(self.IsActive());
    EXPECT_FALSE(selfCompleted);

    // The 0.5 s tween ends here and its callback adds a new one. If that one ran in the same
    // update, the result would depend on where its slot lies.
    tweens.Update(0.25f, 0.25f);
    EXPECT_TRUE(added.IsActive());
    EXPECT_EQ(late.writes, 0) << "a tween added during Update starts with the next one";
    tweens.Update(0.25f, 0.25f);
    EXPECT_NEAR(late.v, 0.25f, 1e-5f);
}

TEST_F(TweenManagerTest, CompletingASequenceFromItsOwnCallback) {
    int later = 0, completed = 0;
    tweens.CreateSequence()
        .SetId(9)
        .AppendCallback([&] { EXPECT_EQ(tweens.Kill(9, true), 1); })
        .Append(Linear(tweens, a, 1.0f, 1.0f))
        .AppendCallback([&] {
            ++later;
            EXPECT_EQ(tweens.Kill(9, true), 0) << "already being completed";
        })
        .OnComplete([&] { ++completed; });
    tweens.Update(0.1f, 0.1f);
    EXPECT_FLOAT_EQ(a.v, 1.0f);
    EXPECT_EQ(later, 1);
    EXPECT_EQ(completed, 1);
    tweens.Update(1.0f, 1.0f);
    EXPECT_EQ(later, 1);
    EXPECT_EQ(completed, 1);
}

TEST_F(TweenManagerTest, ThrowingCallbackDropsOnlyItsTween) {
    LogCapture log;
    Linear(tweens, a, 1.0f, 1.0f).OnUpdate([] { throw std::runtime_error("boom"); });
    Linear(tweens, b, 1.0f, 1.0f);
    // The value reaches 0.5 before the callback throws, and stays there since the tween is
    // dropped. The second tween must still get its turn in this update and goes on to 0.75 in the
    // next.
    tweens.Update(0.5f, 0.5f);
    tweens.Update(0.25f, 0.25f);
    EXPECT_TRUE(log.Contains("boom"));
    EXPECT_FLOAT_EQ(a.v, 0.5f);
    EXPECT_FLOAT_EQ(b.v, 0.75f);
    EXPECT_EQ(tweens.ActiveCount(), 1);
}

TEST_F(TweenManagerTest, BadInputIsLoggedAndHarmless) {
    LogCapture log;
    EXPECT_FALSE(tweens.To<float>(nullptr, a.Set(), 1.0f, 1.0f).IsActive());
    EXPECT_TRUE(log.Contains("getter or the setter is empty"));
    Tween t = Linear(tweens, a, 1.0f, -2.0f).SetLoops(-1).SetDelay(-1.0f);
    // Even a frame of length 0 finishes this tween: the negative delay counts as none, and an
    // endless loop of zero length would otherwise never leave the update.
    tweens.Update(0.0f, 0.0f);
    EXPECT_FLOAT_EQ(a.v, 1.0f) << "negative duration plays as 0";
    EXPECT_FALSE(t.IsActive()) << "endless with no duration plays once";
    Linear(tweens, b, 1.0f, 1.0f).From(glm::vec2(1.0f));
    EXPECT_TRUE(log.Contains("does not match"));
    // Negative and NaN deltas must not move time; a NaN that reached the elapsed time would stay
    // there for good.
    tweens.Update(-1.0f, std::nanf(""));
    EXPECT_FLOAT_EQ(b.v, 0.0f);
}

TEST_F(TweenManagerTest, CurrentFallsBackToAProcessDefault) {
    // Start from a known state, since an earlier test in the same process may have set a current
    // manager.
    TweenManager::SetCurrent(nullptr);
    TweenManager& fallback = TweenManager::Current();
    {
        TweenManager scene;
        TweenManager::SetCurrent(&scene);
        EXPECT_EQ(&TweenManager::Current(), &scene);
    } // destroying the current manager must not leave Current() dangling
    EXPECT_EQ(&TweenManager::Current(), &fallback);
    TweenManager::SetCurrent(&tweens);
    TweenManager::SetCurrent(nullptr);
    EXPECT_EQ(&TweenManager::Current(), &fallback);
}

TEST_F(TweenManagerTest, CapacityIsReusedAcrossFrames) {
    tweens.SetCapacity(1250, 625);
    EXPECT_EQ(tweens.TweenCapacity(), 1250);
    EXPECT_EQ(tweens.SequenceCapacity(), 625);
    // The vector is never resized after this, which matters because the getter and setter closures
    // keep pointers to its elements.
    std::vector<Value> values(1000);
    for (int frame = 0; frame < 20; ++frame) {
        for (int i = 0; i < 50; ++i) {
            Value& v = values[static_cast<size_t>((frame * 50 + i) % 1000)];
            Linear(tweens, v, 1.0f, 0.05f);
            // With the line above this makes 100 tweens and 50 sequences per frame, all finished
            // by the 0.1 s update. Over 20 frames that is 2000 tweens and 1000 sequences, more
            // than the 1250 and 625 reserved, so the capacities hold only if slots are reused.
            tweens.CreateSequence().Append(Linear(tweens, v, 2.0f, 0.05f)).AppendCallback([] {});
        }
        tweens.Update(0.1f, 0.1f);
    }
    EXPECT_EQ(tweens.TweenCapacity(), 1250);
    EXPECT_EQ(tweens.SequenceCapacity(), 625);
    tweens.Update(0.1f, 0.1f);
    EXPECT_EQ(tweens.TweenCount(), 0);
    EXPECT_EQ(tweens.SequenceCount(), 0);
    tweens.SetCapacity(10, 10); // never shrinks
    EXPECT_EQ(tweens.TweenCapacity(), 1250);
}

} // namespace
