/*
 * Starts tweens through Actions and steps the scene by hand to see where they end, when callbacks
 * run and how they stop. Tweens are looked up by the instance id of the component they were
 * started on, and ClearActions ends only those, even while another component on the same node is
 * tweening. Time passes only inside Run, so the checks between calls see a fixed moment.
 */
#include "engine/core/Handle.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "framework/Actions.h"
#include "framework/ExtendNode.h"

#include <gtest/gtest.h>

using namespace engine;
using Arvella::Actions;
using Arvella::ExtendNode;

namespace {

// An empty component, for actions that need nothing but the node it sits on.
struct Tag : Component {};

// The initialisers run in the order of declaration: the scene must come before the node made in
// it, and the node before its components.
struct ActionsTest : ::testing::Test {
    Scene scene;
    Node* node = scene.CreateNode("Panel");
    Image* image = node->AddComponent<Image>();
    CanvasGroup* group = node->AddComponent<CanvasGroup>();
    TweenManager& tweens = scene.Tweens();

    // Rounds up to whole frames of 0.02 s. The 1e-4 keeps accumulated rounding error from adding a
    // frame: 0.1 gives 5 frames, and 0.05 gives 3.
    void Run(float seconds) {
        for (float t = 0; t < seconds - 1e-4f; t += 0.02f) scene.Frame(0.02f);
    }
};

TEST_F(ActionsTest, TweensReachTheirEnds) {
    node->SetLocalScale({1.0f, 1.0f, 3.0f});
    image->color = {1.0f, 0.5f, 0.5f, 1.0f};
    Actions::scaleTo(image, 0.5f, 2.0f, 0.2f);
    Actions::alpha(image, 0.25f, 0.2f);
    Actions::alpha(group, 0.0f, 0.2f);
    Run(0.1f);
    EXPECT_GT(group->alpha, 0.0f);
    // Six more frames bring the total to 0.22 s, past the 0.2 s end, so the final values can be
    // compared exactly.
    Run(0.12f);
    EXPECT_EQ(node->LocalScale(), glm::vec3(0.5f, 2.0f, 3.0f)) << "depth scale kept";
    EXPECT_EQ(image->color, glm::vec4(1.0f, 0.5f, 0.5f, 0.25f));
    EXPECT_EQ(group->alpha, 0.0f);
    Actions::scaleTo(image, 1.5f, 0.1f);
    Run(0.12f);
    EXPECT_EQ(node->LocalScale(), glm::vec3(1.5f, 1.5f, 3.0f));
}

TEST_F(ActionsTest, RotateByIsRelativeAndBlends) {
    node->SetLocalEulerAngles({0.0f, 0.0f, 30.0f});
    Actions::RotateBy(image, {0.0f, 0.0f, 90.0f}, 0.2f);
    Actions::RotateBy(group, {0.0f, 0.0f, -30.0f}, 0.1f);
    // At 0.06 s both turns are still running. Each adds only its own change to the current angle,
    // so the outside turn of 100 survives: 30 + 90 - 30 + 100 = 190.
    Run(0.06f);
    node->SetLocalEulerAngles(node->LocalEulerAngles() + glm::vec3(0.0f, 0.0f, 100.0f)); // someone else turns it too
    Run(0.2f);
    EXPECT_NEAR(node->LocalEulerAngles().z, 30.0f + 90.0f - 30.0f + 100.0f, 1e-3f);
}

TEST_F(ActionsTest, DelayAndSequencesRunTheirActions) {
    // The delay adds 1 and the sequence 10, so the sum tells which has run: 10 at 0.14 s, still 10
    // at 0.28 s, and 11 at 0.32 s, past the 0.3 s delay.
    int ran = 0;
    Actions::delay(image, 0.3f, [&ran] { ++ran; });
    Sequence seq = Actions::sequence(image, Actions::alpha(image, 0.0f, 0.1f)).AppendCallback([&ran] { ran += 10; });
    EXPECT_EQ(seq.Id(), image->InstanceId());
    EXPECT_EQ(Actions::sequence(group).Id(), group->InstanceId());
    Run(0.14f);
    EXPECT_EQ(ran, 10);
    Run(0.14f);
    EXPECT_EQ(ran, 10);
    Run(0.04f);
    EXPECT_EQ(ran, 11);
}

TEST_F(ActionsTest, ClearActionsStopsOnlyThatComponentsTweens) {
    struct Case {
        bool complete;
        float alphaAfter;
        int ranAfter;
    };
    // Without completion the alpha stays where it was and the delayed callback does not run;
    // alphaAfter is then unused, hence -1. With completion the alpha jumps to its end value of 0
    // and the callback runs within the call.
    for (Case c : {Case{false, -1.0f, 0}, Case{true, 0.0f, 1}}) {
        image->color.a = 1.0f;
        group->alpha = 1.0f;
        int ran = 0;
        Actions::alpha(image, 0.0f, 1.0f);
        Actions::delay(image, 1.0f, [&ran] { ++ran; });
        Actions::alpha(group, 0.5f, 0.1f);
        Run(0.1f);
        const float midway = image->color.a;
        ExtendNode::ClearActions(image, c.complete);
        EXPECT_FALSE(tweens.IsTweening(image->InstanceId()));
        EXPECT_EQ(image->color.a, c.complete ? c.alphaAfter : midway) << "complete " << c.complete;
        EXPECT_EQ(ran, c.ranAfter) << "complete " << c.complete;
        // Longer than the 1 s tween and delay, so anything still alive would show here.
        Run(1.2f);
        EXPECT_EQ(ran, c.ranAfter) << "nothing runs later";
        EXPECT_EQ(group->alpha, 0.5f) << "another component's tween went on";
        ExtendNode::ClearActions(image, c.complete); // twice is harmless
    }
}

TEST_F(ActionsTest, ATweenDiesQuietlyWithItsComponent) {
    Node* other = scene.CreateNode("Other");
    Tag* tag = other->AddComponent<Tag>();
    // Saved while the tag lives, because the pointer can no longer be read once its node is
    // destroyed.
    const int id = tag->InstanceId();
    int ran = 0;
    Actions::scaleTo(tag, 3.0f, 0.5f);
    Actions::delay(tag, 0.3f, [&ran] { ++ran; });
    Run(0.1f);
    scene.Destroy(other);
    // Passes both the 0.3 s callback and the 0.5 s end of the scaling.
    Run(0.6f);
    EXPECT_EQ(ran, 0);
    EXPECT_FALSE(tweens.IsTweening(id));
}

TEST_F(ActionsTest, AMissingComponentGivesAStaleHandle) {
    LogCapture log;
    // The calls still return handles, only inactive ones, so a caller can query them without a
    // null check. Each call logs once.
    Tween t = Actions::scaleTo(nullptr, 1.0f, 0.1f);
    Sequence s = Actions::delay(nullptr, 0.1f, [] {});
    EXPECT_FALSE(t.IsActive());
    EXPECT_FALSE(s.IsActive());
    EXPECT_EQ(log.Count("no component"), 2);
}

} // namespace
