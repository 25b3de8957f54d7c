#include "framework/dialog/DialogFixture.h"

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "framework/ToastMgr.h"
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
    Run(1.45f); // the fade-out begins at 1.8 s
    EXPECT_FLOAT_EQ(Alpha(t), 1.0f);
    Run(0.2f);
    EXPECT_LT(Alpha(t), 1.0f);
    Run(0.15f);
    EXPECT_FALSE(h);
    EXPECT_EQ(OnLayer(), 0u);
}

TEST_F(ToastTest, ToastsInQuickSuccessionEachStayAndCancelRemovesOnlyTheLast) {
    ToastUtil::Show("first");
    const engine::Handle<UIToast> first(ToastUtil::Current());
    Run(1.0f);
    ToastUtil::Show("second");
    const engine::Handle<UIToast> second(ToastUtil::Current());
    Frames(1);
    EXPECT_EQ(OnLayer(), 2u);
    ToastUtil::Cancel();
    EXPECT_EQ(OnLayer(), 1u);
    Frames(1);
    EXPECT_FALSE(second);
    ASSERT_TRUE(first);
    EXPECT_FLOAT_EQ(Alpha(first.Get()), 1.0f);
    ToastUtil::Cancel(); // the last one is gone already: nothing more happens
    EXPECT_TRUE(first);
}

// Toasts on screen at once never cover each other: a later one goes up just clear of the
// earlier ones, and the usual place is taken again as soon as it is free.
TEST_F(ToastTest, ToastsOnScreenTogetherSitApartAndTheUsualPlaceIsTakenAgainWhenFree) {
    const auto rect = [](const engine::Handle<UIToast>& t) {
        return t->GetNode().GetComponent<engine::RectTransform>()->GetWorldRect();
    };
    const auto apart = [&](const engine::Handle<UIToast>& a, const engine::Handle<UIToast>& b) {
        const engine::UIRect ra = rect(a), rb = rect(b);
        return ra.max.y + Arvella::ToastMgr::Gap - 1.0f <= rb.min.y || rb.max.y + Arvella::ToastMgr::Gap - 1.0f <= ra.min.y;
    };
    const auto y = [](const engine::Handle<UIToast>& t) { return t->GetNode().LocalPosition().y; };
    ToastUtil::Show("Get 10 coins");
    const engine::Handle<UIToast> first(ToastUtil::Current());
    Frames(1);
    Run(0.5f);
    // A long text wraps onto two lines: a taller toast.
    ToastUtil::Show("Progress can't be saved: the disk is full, and this text runs on to wrap");
    const engine::Handle<UIToast> second(ToastUtil::Current());
    ToastUtil::Show("No enough coins");
    const engine::Handle<UIToast> third(ToastUtil::Current());
    Frames(1);
    ASSERT_TRUE(first && second && third);
    EXPECT_FLOAT_EQ(y(first), ToastUtil::OffsetY) << "the first keeps the usual place";
    EXPECT_GT(y(second), y(first));
    EXPECT_GT(y(third), y(second));
    EXPECT_TRUE(apart(first, second));
    EXPECT_TRUE(apart(second, third));
    EXPECT_TRUE(apart(first, third));
    const float secondY = y(second);

    Run(1.7f); // the first is gone (2.1 s), the others stay
    EXPECT_FALSE(first);
    ASSERT_TRUE(second && third);
    EXPECT_FLOAT_EQ(y(second), secondY) << "a toast keeps its place until it goes";
    ToastUtil::Show("Max level");
    const engine::Handle<UIToast> fourth(ToastUtil::Current());
    Frames(1);
    EXPECT_FLOAT_EQ(y(fourth), ToastUtil::OffsetY) << "the usual place is free again";
    EXPECT_TRUE(apart(fourth, second));
    EXPECT_TRUE(apart(fourth, third));
}

} // namespace
