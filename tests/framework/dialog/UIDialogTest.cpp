/*
 * Takes a dialog from its first show to its dismissal, covering the wrapper node, the entrance and
 * veil animations, reuse, automatic destruction and touches outside the panel. Each test starts
 * with a resumed activity and a dialog not yet shown. Show puts the panel under a wrapper on the
 * activity's dialog layer, and that wrapper carries the veil image and the button that catches
 * touches. Dismiss hides the panel first and the wrapper later, so the tests look at the two
 * separately.
 */
#include "framework/dialog/DialogFixture.h"

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "framework/Transaction.h"

namespace {

using testutil::TestActivity;
using testutil::TestDialog;

class UIDialogTest : public testutil::DialogFixture {
protected:
    void SetUp() override {
        DialogFixture::SetUp();
        // The frame run inside NewActivity resumes the activity, which is what lets a Show without
        // a manager find a current one.
        act = NewActivity("A");
        dlg = NewDialog("Dlg");
        engine::Time::SetTimeScale(0.0f); // dialogs run on unscaled time
    }
    float Veil() const { return dlg->GrayBg()->color.a; }
    float ScaleX() const { return dlg->GetNode().LocalScale().x; }
    TestActivity* act = nullptr;
    TestDialog* dlg = nullptr;
};

TEST_F(UIDialogTest, FirstShowWrapsTheDialogOnTheLayer) {
    dlg->Show(act);
    engine::Node* root = dlg->Root();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->Name(), "Dlg");
    EXPECT_EQ(root->Parent(), act->DlgMgr);
    ASSERT_EQ(root->ChildCount(), 1u);
    EXPECT_EQ(root->Child(0), &dlg->GetNode());
    EXPECT_TRUE(dlg->Showing());
    EXPECT_EQ(dlg->DlgMgr(), act);
    EXPECT_EQ(dlg->creates, 1);
    EXPECT_EQ(dlg->shows, 1);
    EXPECT_EQ(dlg->GrayBg()->color.r, 0.0f);
}

TEST_F(UIDialogTest, ShowAnimatesScaleAndVeilOnUnscaledTime) {
    dlg->Show(act);
    EXPECT_FLOAT_EQ(ScaleX(), 0.6f);
    EXPECT_FLOAT_EQ(Veil(), 0.0f);
    Run(0.08f);
    EXPECT_FLOAT_EQ(Veil(), 0.0f); // the veil waits 0.1 s
    Run(0.07f);
    // At 0.15 s the scale has overshot to 1.05; by 0.25 s it has settled at 1.
    EXPECT_NEAR(ScaleX(), 1.05f, 1e-3f);
    Run(0.1f);
    EXPECT_NEAR(ScaleX(), 1.0f, 1e-4f);
    // The entrance does not bring z along: it is still 0.6 when x has reached 1.
    EXPECT_NEAR(dlg->GetNode().LocalScale().z, 0.6f, 1e-4f);
    Run(0.06f);
    EXPECT_NEAR(Veil(), dlg->targetGrayAlpha, 1e-4f);
}

TEST_F(UIDialogTest, ShowingAgainRunsOnShownNotOnCreateAndStaysTopmost) {
    TestDialog* other = NewDialog("Other");
    dlg->Show(act);
    other->Show(act);
    // The last child of the layer is the topmost dialog.
    EXPECT_EQ(act->DlgMgr->Child(act->DlgMgr->ChildCount() - 1), other->Root());
    dlg->Show(); // the last manager is kept
    EXPECT_EQ(act->DlgMgr->Child(act->DlgMgr->ChildCount() - 1), dlg->Root());
    EXPECT_EQ(dlg->creates, 1);
    EXPECT_EQ(dlg->shows, 2);
    EXPECT_FLOAT_EQ(ScaleX(), 0.6f); // the entrance plays again
}

TEST_F(UIDialogTest, WithoutAManagerTheCurrentActivityIsUsed) {
    dlg->Show();
    EXPECT_EQ(dlg->DlgMgr(), act);
    EXPECT_EQ(dlg->Root()->Parent(), act->DlgMgr);
}

TEST_F(UIDialogTest, DismissHidesPanelAtOnceFadesVeilThenAutoDestroys) {
    dlg->autoDestroy = true;
    dlg->Show(act);
    Run(0.5f);
    // The panel lives under the wrapper and goes with it, so after the destroy only this handle
    // may be asked, not dlg.
    const engine::Handle<engine::Node> root(dlg->Root());
    dlg->Dismiss();
    EXPECT_FALSE(dlg->Showing());
    EXPECT_FALSE(dlg->GetNode().ActiveSelf());
    EXPECT_TRUE(root->ActiveSelf());
    Run(0.1f); // halfway through the 0.2 s fade with the default OutQuad ease: 0.75 * 0.5^2 left
    EXPECT_NEAR(root->GetComponent<engine::Image>()->color.a, 0.1875f, 0.01f);
    // At 0.22 s the fade is over and the wrapper is inactive but still exists. It is destroyed in
    // a later step, seen at 0.37 s.
    Run(0.12f);
    EXPECT_FALSE(root->ActiveSelf());
    EXPECT_TRUE(root);
    Run(0.15f);
    EXPECT_FALSE(root);
}

TEST_F(UIDialogTest, DismissedDialogKeepsItsWrapperForTheNextShow) {
    dlg->Show(act);
    dlg->Dismiss();
    Run(1.0f);
    ASSERT_NE(dlg->Root(), nullptr);
    EXPECT_FALSE(dlg->Root()->ActiveSelf());
    EXPECT_EQ(dlg->Root()->Parent(), act->DlgMgr);
    dlg->Show(act);
    EXPECT_TRUE(dlg->Root()->ActiveSelf());
    EXPECT_EQ(dlg->creates, 1);
}

TEST_F(UIDialogTest, ShowingDuringTheDismissFadeOrPendingDestroyKeepsTheDialog) {
    dlg->autoDestroy = true;
    dlg->Show(act);
    dlg->Dismiss();
    // Only a quarter of the 0.2 s fade has passed. The full second after the new Show outlasts
    // both the fade and the delayed destroy, so either one left running would show up in the
    // checks.
    Run(0.05f);
    dlg->Show(act);
    Run(1.0f);
    ASSERT_NE(dlg->Root(), nullptr);
    EXPECT_TRUE(dlg->Root()->ActiveSelf());
    EXPECT_TRUE(dlg->GetNode().ActiveSelf());
    EXPECT_NEAR(Veil(), dlg->targetGrayAlpha, 1e-4f);
}

TEST_F(UIDialogTest, TransparentVeilStillCatchesTouchesAndHidesAtOnce) {
    dlg->ShowGrayBG = false;
    dlg->Show(act);
    Run(0.5f);
    EXPECT_FLOAT_EQ(Veil(), 0.0f);
    EXPECT_TRUE(dlg->GrayBg()->raycastTarget);
    dlg->Dismiss();
    // No frame runs in between: without a visible veil there is no fade to wait for.
    EXPECT_FALSE(dlg->Root()->ActiveSelf());
}

TEST_F(UIDialogTest, TouchOutsideDismissesOnlyWhenAllowed) {
    dlg->Show(act);
    auto* catcher = dlg->Root()->GetComponent<engine::Button>();
    ASSERT_NE(catcher, nullptr);
    catcher->Press();
    EXPECT_TRUE(dlg->Showing());
    // Set while the dialog is up, so the flag has to be read at the press and not at Show.
    dlg->CanceledOnTouchOutside = true;
    catcher->Press();
    EXPECT_FALSE(dlg->Showing());
}

TEST_F(UIDialogTest, TapsOnThePanelAreNotOutside) {
    dlg->GetNode().AddComponent<engine::Image>(); // the panel's picture, 560 x 600 in the middle
    dlg->CanceledOnTouchOutside = true;
    dlg->Show(act);
    // Lets the entrance finish, so that the panel is at full size when tapped.
    Run(0.5f);
    auto tap = [](glm::vec2 at) {
        engine::EventSystem::Current()->PointerDown(0, at);
        engine::EventSystem::Current()->PointerUp(0, at);
    };
    // With the panel centred here, it covers x from 80 to 640 and y from 340 to 940, which leaves
    // (20, 20) outside.
    tap({360.0f, 640.0f});
    EXPECT_TRUE(dlg->Showing());
    tap({20.0f, 20.0f});
    EXPECT_FALSE(dlg->Showing());
}

TEST_F(UIDialogTest, EnterAnimationOnAnInactiveTargetDoesNothing) {
    dlg->GetNode().SetActive(false);
    Arvella::Transaction anim(dlg, Arvella::TransactionMode::DialogClassic);
    bool entered = false;
    anim.PlayEnter([&] { entered = true; });
    Run(0.5f);
    EXPECT_FALSE(entered);
    // The scale was not even set to the 0.6 the entrance starts from.
    EXPECT_FLOAT_EQ(ScaleX(), 1.0f);

    dlg->GetNode().SetActive(true);
    anim.PlayEnter([&] { entered = true; });
    Run(0.3f);
    EXPECT_TRUE(entered);
}

} // namespace
