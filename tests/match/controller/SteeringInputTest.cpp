// The one steering input: the live controls as a source, and the controller reading a source
// once per fixed step and applying it to the player's snake before the snakes move.
#include "match/controller/WorldFixture.h"
#include "engine/core/Time.h"
#include "match/LiveSteering.h"
#include "match/SnakeHead.h"
#include "match/SteeringInput.h"

#include <deque>

using namespace Arvella;

namespace {

using Device = LiveSteering::Device;

// A heading is a single request that NextStep hands over and forgets, unlike speeding, which stays
// on until it is released.
TEST(LiveSteering, AHeadingIsCarriedByTheNextStepOnly) {
    LiveSteering live;
    EXPECT_EQ(live.NextStep(), SteeringInput{}) << "nothing asked: no heading, no speeding";
    live.Steer(Device::Joystick, 40.0f);
    live.Steer(Device::Joystick, 90.0f);
    EXPECT_EQ(live.NextStep(), (SteeringInput{true, 90.0f, false})) << "the last ask before the step wins";
    EXPECT_EQ(live.NextStep(), SteeringInput{}) << "the next step keeps the snake's heading";
}

TEST(LiveSteering, SpeedingIsHeldWhileAnyDeviceHoldsIt) {
    LiveSteering live;
    struct Case {
        Device device;
        bool on;
        bool speeding; // afterwards
    };
    // The rows share one object, so their order matters. Joystick and keyboard both hold, so
    // releasing the joystick leaves speeding on and releasing the keyboard ends it. The gamepad
    // then releases a hold it never had, which changes nothing. The last row leaves the pointer
    // holding for the checks after the loop.
    const Case cases[] = {
        {Device::Joystick, true, true}, {Device::Keyboard, true, true},  {Device::Joystick, false, true},
        {Device::Keyboard, false, false}, {Device::Gamepad, false, false}, {Device::Pointer, true, true},
    };
    for (const Case& c : cases) {
        live.SetSpeeding(c.device, c.on);
        EXPECT_EQ(live.NextStep().speeding, c.speeding) << static_cast<int>(c.device) << " " << c.on;
    }
    EXPECT_EQ(live.Leader(), Device::Pointer);
    live.Reset();
    EXPECT_FALSE(live.NextStep().speeding) << "a new match forgets what was held";
    // The release of a hold that Reset has already dropped must do no harm, as when a button held
    // across two matches is let go.
    live.SetSpeeding(Device::Pointer, false);
    EXPECT_FALSE(live.NextStep().speeding);
}

// A scripted source that counts how often it is read.
struct ScriptedSource : ISteeringSource {
    std::deque<SteeringInput> steps;
    int reads = 0;
    SteeringInput NextStep() override {
        // Counted before the empty check, because the test of the read count supplies no steps at
        // all.
        ++reads;
        // A script that has run out reads as no heading and no speeding, so it also ends a held
        // speeding.
        if (steps.empty()) return {};
        SteeringInput in = steps.front();
        steps.pop_front();
        return in;
    }
};

class SteeringSourceTest : public testutil::WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        // The world can be built only after the base SetUp has put the simulated clock, the store
        // and the seed in place.
        Build();
        w.game->SetSteeringSource(&source);
    }
    void TearDown() override {
        // The controller holds the address of a member of this test, and the base TearDown
        // destroys the controller with its scene. The source is therefore detached first, while
        // w.game is still valid.
        w.game->SetSteeringSource(nullptr);
        WorldFixture::TearDown();
    }
    ScriptedSource source;
};

} // namespace

TEST_F(SteeringSourceTest, TheSourceIsReadOncePerFixedStepOfAMatchInPlay) {
    Frames(5);
    EXPECT_EQ(source.reads, 0) << "no match in play";
    w.game->GameStart(PlayMold::Endless);
    const int64_t before = engine::Time::State().fixedStepCount;
    scene->Frame(0.01f); // no step yet
    EXPECT_EQ(source.reads, 0);
    scene->Frame(0.05f); // two or three steps
    Frames(7);
    const int64_t steps = engine::Time::State().fixedStepCount - before;
    // The first two frames add up to 0.06 s, which is three steps of 0.02 s, or two if rounding
    // falls just short. With the seven frames after them that makes at least nine.
    EXPECT_GE(steps, 9);
    EXPECT_EQ(source.reads, steps);
    w.game->GameExit();
    Frames(3);
    EXPECT_EQ(source.reads, steps);
}

TEST_F(SteeringSourceTest, AHeadingTurnsTheSnakeInTheStepThatReadsIt) {
    w.game->GameStart(PlayMold::Endless);
    Frames(1);
    SnakeObj* player = w.game->character;
    ASSERT_NE(player, nullptr);
    const float from = player->head()->Angles().z;
    const float to = from + 90.0f;
    source.steps = {{true, to, false}, {}, {}};
    Frames(1);
    EXPECT_EQ(player->TargetAngle(), to);
    const float turned = player->head()->Angles().z - from;
    // The wanted heading jumps by the full 90 degrees at once, while the head covers only what the
    // turn rate allows in one step.
    EXPECT_NEAR(turned, SnakeObj::rotSpeed * Step, 1e-3f) << "the head turned at the turn rate in that same step";
    Frames(2);
    EXPECT_EQ(player->TargetAngle(), to) << "steps without a heading keep the wanted heading";
}

TEST_F(SteeringSourceTest, SpeedingIsAppliedWhenTheAskChanges) {
    w.game->GameStart(PlayMold::Endless);
    Frames(1);
    SnakeObj* player = w.game->character;
    ASSERT_NE(player, nullptr);
    // Two equal asks for two frames: the first is a change and sets the speed, the second is not
    // and leaves the speed alone.
    source.steps = {{false, 0.0f, true}, {false, 0.0f, true}};
    Frames(1);
    EXPECT_EQ(player->speed, 7.0f);
    EXPECT_TRUE(player->isGlow);
    player->ChangeSpeed(3.5f); // set elsewhere while the ask is held: not undone
    Frames(1);
    EXPECT_EQ(player->speed, 3.5f);
    // The first entry carries on the held ask, so the speed set by hand on the next line stands.
    // The second ends the ask, and that change brings back the normal speed and removes the glow.
    source.steps = {{false, 0.0f, true}, {false, 0.0f, false}};
    player->ChangeSpeed(7.0f);
    Frames(1);
    EXPECT_EQ(player->speed, 7.0f);
    Frames(1);
    EXPECT_EQ(player->speed, 3.5f) << "the ask ended";
    EXPECT_FALSE(player->isGlow);
}
