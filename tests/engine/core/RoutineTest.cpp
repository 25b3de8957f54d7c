/*
 * Starts coroutines on a component and steps the scene by hand, checking when each wait ends and
 * what cancels a routine. The fixture builds a fresh scene, node and owner per test. Mark bumps
 * its counter after each wait, so the counter tells how many waits have ended.
 */
#include "engine/core/Component.h"
#include "engine/core/Scene.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

struct Owner : Component {};

Routine Mark(int* counter, WaitRequest wait, int repeats) {
    for (int i = 0; i < repeats; ++i) {
        co_await wait;
        ++*counter;
    }
}

struct RoutineTest : ::testing::Test {
    Scene scene;
    Node* node = scene.CreateNode("owner");
    Owner* owner = node->AddComponent<Owner>();
};

TEST_F(RoutineTest, WaitsScaledUnscaledAndFrames) {
    int scaled = 0, unscaled = 0, frames = 0;
    owner->StartRoutine(Mark(&scaled, WaitSeconds(0.1f), 1));
    owner->StartRoutine(Mark(&unscaled, WaitUnscaled(0.1f), 1));
    owner->StartRoutine(Mark(&frames, WaitFrames(2), 1));
    Time::SetTimeScale(0.0f);
    // Two frames of 0.06 s pass the 0.1 s unscaled wait at 0.12 s, while game time stays at 0; the
    // scaled wait then needs two more frames at scale 1.
    scene.Frame(0.06f);
    EXPECT_EQ(frames, 0);
    scene.Frame(0.06f);
    EXPECT_EQ(unscaled, 1);
    EXPECT_EQ(frames, 1);
    EXPECT_EQ(scaled, 0) << "game time is frozen";
    Time::SetTimeScale(1.0f);
    scene.Frame(0.06f);
    EXPECT_EQ(scaled, 0);
    scene.Frame(0.06f);
    EXPECT_EQ(scaled, 1);
    EXPECT_EQ(scene.RunningRoutineCount(), 0u);
}

TEST_F(RoutineTest, StopsWithItsOwner) {
    int deactivated = 0, destroyed = 0, stopped = 0;
    Node* other = scene.CreateNode("other");
    auto* otherOwner = other->AddComponent<Owner>();
    // 100 repeats outlast the six frames run here: a routine left running would count to 6, not 1.
    owner->StartRoutine(Mark(&deactivated, WaitFrames(1), 100));
    otherOwner->StartRoutine(Mark(&destroyed, WaitFrames(1), 100));
    RoutineId id = otherOwner->StartRoutine(Mark(&stopped, WaitFrames(1), 100));
    scene.Frame(0.01f);
    EXPECT_EQ(deactivated, 1);
    otherOwner->StopRoutine(id);
    node->SetActive(false);
    scene.Destroy(other);
    node->SetActive(true); // a stopped routine does not come back
    for (int i = 0; i < 5; ++i) scene.Frame(0.01f);
    EXPECT_EQ(deactivated, 1);
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(stopped, 1);
    EXPECT_EQ(scene.RunningRoutineCount(), 0u);
}

TEST_F(RoutineTest, ARoutineWithoutWaitsFinishesAtOnce) {
    int n = 0;
    auto immediate = [](int* c) -> Routine {
        ++*c;
        co_return;
    };
    // It ends inside StartRoutine, so the id returned is 0.
    EXPECT_EQ(owner->StartRoutine(immediate(&n)), 0);
    EXPECT_EQ(n, 1);
}

} // namespace
