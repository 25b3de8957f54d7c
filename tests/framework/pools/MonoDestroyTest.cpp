/*
 * Checks that a component removes its own node once its time has run out, and that clearing its
 * actions first keeps the node. Time passes in frames of 20 ms, and a handle shows whether the
 * node still exists.
 */
#include "engine/core/Handle.h"
#include "engine/core/Scene.h"
#include "framework/ExtendNode.h"
#include "framework/MonoDestroy.h"

#include <gtest/gtest.h>

using namespace engine;
using Arvella::MonoDestroy;

namespace {

struct MonoDestroyTest : ::testing::Test {
    Scene scene;
    Node* parent = scene.CreateNode("Parent");

    MonoDestroy* Make(float time) {
        Node* node = scene.CreateNode("Label", parent);
        auto* md = node->AddComponent<MonoDestroy>();
        md->time = time;
        return md;
    }
    void Run(float seconds) {
        // The small margin keeps rounding in the sum from adding a frame: 0.46 s takes 23 frames.
        for (float t = 0; t < seconds - 1e-4f; t += 0.02f) scene.Frame(0.02f);
    }
};

TEST_F(MonoDestroyTest, TheNodeGoesAfterItsTime) {
    struct Case {
        float time, aliveAt, goneBy;
    };
    for (Case c : {Case{0.5f, 0.46f, 0.52f}, Case{1.0f, 0.96f, 1.02f}}) {
        Handle<Node> node = &Make(c.time)->GetNode();
        Run(c.aliveAt);
        ASSERT_TRUE(node) << c.time;
        EXPECT_TRUE(node->ActiveSelf());
        Run(c.goneBy - c.aliveAt);
        EXPECT_FALSE(node) << c.time;
        EXPECT_EQ(parent->ChildCount(), 0u);
    }
    EXPECT_FLOAT_EQ(MonoDestroy().time, 1.0f) << "default";
}

TEST_F(MonoDestroyTest, ClearingItsActionsKeepsTheNode) {
    MonoDestroy* md = Make(0.2f);
    Handle<Node> node = &md->GetNode();
    // Clearing before this frame would come too early, as the countdown would not have begun.
    scene.Frame(0.02f); // started
    Arvella::ExtendNode::ClearActions(md, false);
    Run(0.4f);
    EXPECT_TRUE(node);
}

} // namespace
