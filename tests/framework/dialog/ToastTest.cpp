/*
 * Follows a toast through its life on the toast layer: placement, fade-in, hold, fade-out and
 * removal, and what cancelling does when two overlap. Scaled time is stopped in the set-up, so a
 * toast that changes at all must be running on unscaled time. Handles track the toasts, since they
 * turn false once the object is gone.
 */
#include "framework/dialog/DialogFixture.h"

#include "engine/ui/CanvasGroup.h"
#include "framework/ToastUtil.h"
#include "framework/UIToast.h"

namespace {

using Arvella::ToastUtil;
using Arvella::UIToast;

class ToastTest : public testutil::DialogFixture {
protected:
    void SetUp() override {
        DialogFixture::SetUp();
        engine::Time::SetTimeScale(0.0f);
    }
    static float Alpha(UIToast* t) { return t->canvas->alpha; }
    size_t OnLayer() const { return Arvella::ToastMgr::Instance->GetNode().ChildCount(); }
};

TEST_F(ToastTest, EmptyTextShowsNothing) {
    ToastUtil::Show("");
    EXPECT_EQ(OnLayer(), 0u);
    EXPECT_EQ(ToastUtil::Current(), nullptr);
}

TEST_F(ToastTest, FadesInStaysAndGoesAwayOnUnscaledTime) {
    ToastUtil::Show("Max level");
    UIToast* t = ToastUtil::Current();
    ASSERT_NE(t, nullptr);
    const engine::Handle<UIToast> h(t);
    EXPECT_EQ(t->Label(), "Max level");
    EXPECT_EQ(t->GetNode().Parent(), &Arvella::ToastMgr::Instance->GetNode());
    EXPECT_EQ(t->GetNode().LocalPosition(), glm::vec3(0.0f, -280.0f, 0.0f));
    EXPECT_FLOAT_EQ(Alpha(t), 0.0f);
    Run(0.32f);
    EXPECT_FLOAT_EQ(Alpha(t), 1.0f);
    // Brings the total to 1.77 s, just short of the fade-out. The next runs reach 1.97 s, within
    // the fade, and 2.12 s, after the toast has gone.
    Run(1.45f); // the fade-out begins at 1.8 s
    EXPECT_FLOAT_EQ(Alpha(t), 1.0f);
    Run(0.2f);
    EXPECT_LT(Alpha(t), 1.0f);
    Run(0.15f);
    EXPECT_FALSE(h);
    EXPECT_EQ(OnLayer(), 0u);
}

TEST_F(ToastTest, OverlappingToastsAndCancelRemovesOnlyTheLast) {
    ToastUtil::Show("first");
    const engine::Handle<UIToast> first(ToastUtil::Current());
    Run(1.0f);
    ToastUtil::Show("second");
    const engine::Handle<UIToast> second(ToastUtil::Current());
    Frames(1);
    EXPECT_EQ(OnLayer(), 2u);
    ToastUtil::Cancel();
    // The layer is already one toast shorter before another frame has run.
    EXPECT_EQ(OnLayer(), 1u);
    Frames(1);
    EXPECT_FALSE(second);
    ASSERT_TRUE(first);
    EXPECT_FLOAT_EQ(Alpha(first.Get()), 1.0f);
    ToastUtil::Cancel(); // the last one is gone already: nothing more happens
    EXPECT_TRUE(first);
}

} // namespace
