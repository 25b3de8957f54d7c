/*
 * Takes a stack of activities, and the dialogs shown on them, through creation, finish,
 * destruction, back presses and coin changes. Creating or reactivating an activity makes it
 * current and pauses the previous one by deactivating its node. A back press goes from the topmost
 * showing dialog down towards the activity until one takes it, while a coin change visits the
 * dialogs in the order they were shown. Finish changes the stack at once, but the object goes only
 * when a frame runs.
 */
#include "framework/dialog/DialogFixture.h"

#include <stdexcept>

namespace {

using testutil::TestActivity;
using testutil::TestDialog;
using ActivityTest = testutil::DialogFixture;

TEST_F(ActivityTest, CreatingSecondActivityPausesFirstAndLogsTheStack) {
    engine::LogCapture log;
    TestActivity* a = NewActivity("A");
    EXPECT_EQ(stack->Current(), a);
    TestActivity* b = NewActivity("B");
    EXPECT_EQ(stack->Current(), b);
    EXPECT_EQ(stack->Count(), 2u);
    EXPECT_FALSE(a->GetNode().ActiveSelf());
    EXPECT_TRUE(b->GetNode().ActiveSelf());

    // The line is matched with the stack's instance id and with the length after the new activity
    // was added, hence 1 for A and 2 for B.
    const std::string id = std::to_string(stack->InstanceId());
    EXPECT_EQ(log.Count("OnActivityCreate  A (testutil::TestActivity)   " + id + "  Length: 1"), 1);
    EXPECT_EQ(log.Count("OnActivityCreate  B (testutil::TestActivity)   " + id + "  Length: 2"), 1);
}

TEST_F(ActivityTest, FinishingTheTopResumesTheOneBelow) {
    TestActivity* a = NewActivity("A");
    TestActivity* b = NewActivity("B");
    // The plain pointer dangles once the frame has run, whereas the handle then reads as empty.
    const engine::Handle<TestActivity> hb(b);
    b->Finish();
    EXPECT_TRUE(b->Finishing());
    EXPECT_EQ(stack->Current(), a);
    EXPECT_TRUE(a->GetNode().ActiveSelf());
    EXPECT_EQ(stack->Count(), 1u);
    Frames(1);
    EXPECT_FALSE(hb);

    a->Finish();
    EXPECT_EQ(stack->Count(), 0u);
}

TEST_F(ActivityTest, FinishingOneThatIsNotTheTopResumesNothing) {
    TestActivity* a = NewActivity("A");
    TestActivity* b = NewActivity("B");
    TestActivity* c = NewActivity("C");
    // Only b leaves the stack, and a and c keep their order. The first activity stays paused
    // because c is still running.
    b->Finish();
    EXPECT_EQ(stack->Current(), c);
    EXPECT_FALSE(a->GetNode().ActiveSelf());
    // An ASSERT, so that a shorter stack ends the test before the indexing below.
    ASSERT_EQ(stack->Count(), 2u);
    EXPECT_EQ(stack->stack[0].Get(), a);
    EXPECT_EQ(stack->stack[1].Get(), c);
}

TEST_F(ActivityTest, ReactivatingAPausedActivityResumesIt) {
    TestActivity* a = NewActivity("A");
    TestActivity* b = NewActivity("B");
    // Activating the node is enough, with no call on the stack: a becomes current and b is paused,
    // although b was created later.
    a->GetNode().SetActive(true);
    EXPECT_EQ(stack->Current(), a);
    EXPECT_FALSE(b->GetNode().ActiveSelf());
}

TEST_F(ActivityTest, AnActivityDestroyedWithoutFinishLeavesTheStack) {
    TestActivity* a = NewActivity("A");
    TestActivity* b = NewActivity("B");
    // Unlike Finish, this does not make the activity below current, even though the destroyed one
    // leaves the stack.
    scene->Destroy(&b->GetNode());
    Frames(1);
    ASSERT_EQ(stack->Count(), 1u);
    EXPECT_EQ(stack->stack[0].Get(), a);
    EXPECT_EQ(stack->Current(), nullptr); // never cleared: it reads empty once B is gone
}

class BackKeyTest : public testutil::DialogFixture {
protected:
    // The base SetUp runs before any activity or dialog is made. Showing upper last puts it on
    // top.
    void SetUp() override {
        DialogFixture::SetUp();
        act = NewActivity("A");
        lower = NewDialog("Lower");
        upper = NewDialog("Upper");
        lower->Show(act);
        upper->Show(act);
    }
    // The press is acted on during the frame, so counters are read only after it. A failed ASSERT
    // here leaves this helper, not the calling test.
    void Back() {
        ASSERT_TRUE(engine::EventSystem::Current()->BackKey());
        Frames(1);
    }
    TestActivity* act = nullptr;
    TestDialog* lower = nullptr;
    TestDialog* upper = nullptr;
};

// Taking the press also hides the dialog, so repeated presses work their way down: upper, lower,
// then the activity.
TEST_F(BackKeyTest, OnlyTheTopmostShowingDialogTakesIt) {
    Back();
    EXPECT_EQ(upper->backs, 1);
    EXPECT_FALSE(upper->Showing());
    EXPECT_EQ(lower->backs, 0);
    EXPECT_EQ(act->backs, 0);

    Back(); // the upper one is hidden now: skipped
    EXPECT_EQ(upper->backs, 1);
    EXPECT_EQ(lower->backs, 1);
    Back(); // empty of showing dialogs: the activity
    EXPECT_EQ(act->backs, 1);
}

TEST_F(BackKeyTest, ARefusingDialogPassesItDownAndFinallyToTheActivity) {
    // The upper dialog counts the press but refuses it, so it stays showing and lower receives the
    // same press.
    upper->consumeBack = false;
    Back();
    EXPECT_EQ(upper->backs, 1);
    EXPECT_EQ(lower->backs, 1);
    EXPECT_TRUE(upper->Showing());
    lower->consumeBack = false;
    Back();
    EXPECT_EQ(act->backs, 1);
}

TEST_F(BackKeyTest, BaseActivityFinishesOnBack) {
    // With both dialogs dismissed, the press goes straight to the activity.
    upper->Dismiss();
    lower->Dismiss();
    act->finishOnBack = true;
    engine::Handle<TestActivity> handle(act);
    Back(); // the activity reads the key in its own update, finishes, and is gone at the frame's end
    EXPECT_FALSE(handle);
    EXPECT_EQ(stack->Count(), 0u);
}

TEST_F(BackKeyTest, CoinFanOutStopsAtAThrowingDialog) {
    TestDialog* third = NewDialog("Third");
    third->Show(act);
    TestDialog* hidden = NewDialog("Hidden");
    hidden->Show(act);
    hidden->Dismiss();
    Run(0.5f); // the hidden one's wrapper is inactive now
    // This dialog is visited after lower and before third. It counts the coin before it throws, so
    // its count is 1 while third stays at 0. The exception is caught and logged instead of leaving
    // OnCoinChange.
    upper->onCoin = [] { throw std::runtime_error("boom"); };

    engine::LogCapture log;
    act->OnCoinChange();
    EXPECT_EQ(lower->coins, 1);
    EXPECT_EQ(upper->coins, 1);
    EXPECT_EQ(third->coins, 0);
    EXPECT_EQ(hidden->coins, 0);
    EXPECT_TRUE(log.Contains("boom"));

    // Without the throw the round gets as far as third, so the earlier failure has no lasting
    // effect. The hidden dialog is skipped in both rounds.
    upper->onCoin = nullptr;
    act->OnCoinChange();
    EXPECT_EQ(third->coins, 1);
    EXPECT_EQ(hidden->coins, 0);
}

} // namespace
