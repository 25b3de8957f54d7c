// The AI decision step: flee the nearest foreign segment, else turn back from the border,
// else chase the nearest bottle or body remains, else wander.
#include "match/Heading.h"
#include "match/MatchFixture.h"

#include <optional>

using namespace Arvella;
using testutil::MatchFixture;

namespace {

// Body and Candy are the same apple; only the flag given to InitFoodType tells remains from
// ordinary food.
enum class Kind { Segment, Bottle, Body, Candy };

struct Thing {
    Kind kind;
    glm::vec2 at;
};

class AIDecisionTest : public MatchFixture {
protected:
    // An AI snake heading 0 at `at` that decides on its next call and does not wander.
    SnakeObj* Decider(glm::vec2 at, bool shielded = false) {
        SnakeObj* s = MakeSnake(at, false, shielded);
        // A normal snake decides every 0.2 s, so this fills the interval and the next AIUpdate
        // decides. The 10 s on the other timer keep wandering out of the result.
        SnakeObjProbe::aiUpdateDelta(*s) = 0.2f;
        SnakeObjProbe::aiChangeDirDelta(*s) = 10.0f;
        return s;
    }
    // Another snake whose segments lie far away, except those placed by Put.
    SnakeObj* Other() {
        SnakeObj* o = MakeSnake({30, 30});
        // Parks the whole body far outside the danger range, so that only segments moved by Put
        // can be a threat.
        for (int i = 0; i < o->SegmentCount(); ++i) Put(*o, i, {30.0f, 30.0f + 0.3f * static_cast<float>(i)});
        return o;
    }
    // The other snake is made only when a case needs a threat, and nextSegment gives each threat
    // its own segment of that one snake. It has nine segments, so a case can hold at most nine
    // threats.
    void Place(const Thing& t, SnakeObj*& other, int& nextSegment) {
        switch (t.kind) {
        case Kind::Segment:
            if (!other) other = Other();
            Put(*other, nextSegment++, t.at);
            break;
        case Kind::Bottle: PlaceFood(FoodId::BotRadar, t.at); break;
        case Kind::Body: PlaceFood(FoodId::Apple, t.at, true); break;
        case Kind::Candy: PlaceFood(FoodId::Apple, t.at); break;
        }
    }
};

} // namespace

TEST_F(AIDecisionTest, PriorityOrderAndTies) {
    struct Case {
        const char* name;
        glm::vec2 head;
        std::vector<Thing> things;
        std::optional<float> heading; // nullopt: the wanted heading is kept
        float speed;                  // after the decision, from a start at 7
    };
    // Fleeing points away from the threat: from (-4, 0), one at (-2.5, 0) gives 270. Chasing
    // points at the item: a bottle at (-1, 0) gives 90. The danger range of 3 excludes its end,
    // while the sighting range of 5 includes it. Heads stand at x = -4, next to the cell edge at
    // -5, so that equal distances can fall into two cells; of the threats at -6 and -2 the one at
    // -6 is met first, and the snake flees to 90.
    const Case cases[] = {
        {"a threat beats a bottle", {-4, 0}, {{Kind::Segment, {-4, -2}}, {Kind::Bottle, {-1, 0}}}, 180.0f, 7.0f},
        {"the nearest threat is fled", {-4, 0}, {{Kind::Segment, {-6, 0}}, {Kind::Segment, {-2.5f, 0}}}, 270.0f, 7.0f},
        {"equal threats: the first cell wins", {-4, 0}, {{Kind::Segment, {-6, 0}}, {Kind::Segment, {-2, 0}}}, 90.0f, 7.0f},
        {"a segment at exactly the danger range is no threat", {-4, 0}, {{Kind::Segment, {-1, 0}}}, std::nullopt, 3.5f},
        {"a threat beats the border", {54, 0}, {{Kind::Segment, {54, -2}}}, 180.0f, 7.0f},
        {"the border beats a bottle", {54, 0}, {{Kind::Bottle, {52, 0}}}, 270.0f, 7.0f},
        {"a corner turns diagonally", {54, 54}, {}, -45.0f, 7.0f},
        {"a bottle is chased at speed", {-4, 0}, {{Kind::Bottle, {-1, 0}}}, 90.0f, 7.0f},
        {"body remains are chased", {-4, 0}, {{Kind::Body, {-4, 3}}}, 180.0f, 7.0f},
        {"the nearer of two items", {-4, 0}, {{Kind::Bottle, {-8, 0}}, {Kind::Body, {-4, -2}}}, 0.0f, 7.0f},
        {"equal items: the first cell wins", {-4, 0}, {{Kind::Bottle, {-7, 0}}, {Kind::Bottle, {-1, 0}}}, 270.0f, 7.0f},
        {"an item at exactly the sighting range is seen", {-4, 0}, {{Kind::Bottle, {1, 0}}}, 90.0f, 7.0f},
        {"ordinary food never attracts", {-4, 0}, {{Kind::Candy, {-2, 0}}}, std::nullopt, 3.5f},
        {"nothing around: keep heading, normal speed", {-4, 0}, {}, std::nullopt, 3.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SnakeObj* s = Decider(c.head);
        s->ChangeSpeed(7.0f);
        // No decision yields 12345, so finding it afterwards proves that the wanted heading was
        // left alone.
        s->TurnDir(12345.0f);
        SnakeObj* other = nullptr;
        int next = 0;
        for (const Thing& t : c.things) Place(t, other, next);
        s->AIUpdate();
        if (c.heading) EXPECT_NEAR(s->TargetAngle(), *c.heading, 1e-3f);
        else EXPECT_EQ(s->TargetAngle(), 12345.0f);
        EXPECT_EQ(s->speed, c.speed);
        EXPECT_EQ(s->TargetSpeed, c.speed);
        EXPECT_EQ(s->isGlow, c.speed >= 3.6f);
        Discard(*s);
        if (other) Discard(*other);
    }
}

TEST_F(AIDecisionTest, AProtectedSnakeTurnsToABottleWithoutSpeeding) {
    SnakeObj* s = Decider({-4, 0}, true);
    PlaceFood(FoodId::BotMagnetic, {-4, 3});
    s->AIUpdate();
    EXPECT_NEAR(s->TargetAngle(), 180.0f, 1e-3f);
    EXPECT_EQ(s->speed, 3.5f);
}

TEST_F(AIDecisionTest, HardSnakesDecideTwiceAsOftenAndTheRemainderCarriesOver) {
    struct Case {
        bool hard;
        float step;
        int steps;
        int decisions;
    };
    // 20 s of fixed-step time; float sums may put the last decision one step late.
    const Case cases[] = {{false, 0.02f, 1000, 100}, {true, 0.02f, 1000, 200}, {false, 0.03f, 667, 100}, {true, 0.03f, 667, 200}};
    for (const Case& c : cases) {
        // The step length is shared by the whole process, so it has to be set back after the loop
        // or later tests would run with the wrong step.
        engine::Time::SetFixedDeltaTime(c.step);
        SnakeObj* s = MakeSnake({-4, 0});
        s->isHard = c.hard;
        SnakeObjProbe::aiUpdateDelta(*s) = 0.0f;
        SnakeObjProbe::aiChangeDirDelta(*s) = 1e9f;
        // The bottle stays in sight, so each decision turns the wanted heading to 180 and can be
        // counted by the loss of the 999 set before the call.
        PlaceFood(FoodId::BotRadar, {-4, 3});
        int decisions = 0;
        for (int i = 0; i < c.steps; ++i) {
            s->TurnDir(999.0f);
            s->AIUpdate();
            if (s->TargetAngle() != 999.0f) ++decisions;
        }
        EXPECT_NEAR(decisions, c.decisions, 1) << (c.hard ? "hard" : "normal") << " at " << c.step;
        Discard(*s);
    }
    engine::Time::SetFixedDeltaTime(0.02f);
}

TEST_F(AIDecisionTest, WanderingDrawsANewDirectionOnlyOnceItsTimerHasRunOut) {
    SnakeObj* s = Decider({-4, 0});
    // A timer below zero has run out, which lets this one decision draw a heading and a new time.
    SnakeObjProbe::aiChangeDirDelta(*s) = -0.5f;
    s->TurnDir(999.0f);
    s->AIUpdate();
    const float drawn = s->TargetAngle();
    ASSERT_NE(drawn, 999.0f);
    // The new heading is 30 to 130 degrees (as radians) either way of the x axis.
    const float timer = SnakeObjProbe::aiChangeDirDelta(*s);
    EXPECT_GE(timer, 0.0f);
    EXPECT_LE(timer, 5.0f);
    // Makes the second call decide as well; otherwise the heading would be kept merely because no
    // decision was due.
    SnakeObjProbe::aiUpdateDelta(*s) = 0.2f;
    s->AIUpdate();
    EXPECT_EQ(s->TargetAngle(), drawn) << "the timer is still running";
}
