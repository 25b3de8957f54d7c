/*
 * Checks how a snake steers, drags its body, pays for speed, ages its shield and keeps its place
 * in the region grid, by driving one snake's fixed update by hand. A test builds a snake with
 * MakeSnake, forces the state its case needs, calls Step and compares the result with numbers
 * worked out beforehand. Loops over cases end each pass with Discard, so the next starts in an
 * empty arena, but pooled snakes can carry counters over and some tests reset those first. Steps
 * do not draw, so body nodes lag behind their segments until PrepareDraw is called.
 */
#include "match/Heading.h"
#include "match/MatchFixture.h"
#include "match/SnakeShield.h"

#include <cmath>
#include <vector>

using namespace Arvella;
using testutil::MatchFixture;

namespace {
class SnakeMoveTest : public MatchFixture {
protected:
    // One fixed step of one snake, as the population driver runs it.
    void Step(SnakeObj& s, int n = 1) {
        // No scene frame runs here: only this snake advances, by 0.02 s a call.
        for (int i = 0; i < n; ++i) s.SnakeObjUpdate();
    }
    // Turns the head alone. The wanted heading is set separately through TurnDir, so a test can
    // open any gap between the two.
    void SetHeading(SnakeObj& s, float deg) {
        s.head()->SetHeading(deg);
    }
};
} // namespace

TEST(Heading, ConventionMatchesTheJoystick) {
    // Headings grow from -y through +x, and the loop checks both ways: vector to angle, then the
    // angle back to the same vector.
    const std::pair<glm::vec2, float> table[] = {{{0, -1}, 0}, {{1, 0}, 90}, {{0, 1}, 180}, {{-1, 0}, 270}};
    for (auto [v, deg] : table) {
        EXPECT_NEAR(Heading::FromVector(v), deg, 1e-4f);
        EXPECT_NEAR(glm::length(glm::vec2(Heading::ToVector(deg)) - v), 0.0f, 1e-5f);
    }
}

TEST_F(SnakeMoveTest, SteeringTurnsAlongTheShorterArcAtTheRotationRate) {
    struct Case {
        float from, to;
        bool agility;
        float expected;
    };
    const Case cases[] = {
        {0, 90, false, 5.4f},      // 270 deg/s * 0.02 s
        {0, 90, true, 8.1f},       // 1.5 times as fast
        {0, -90, false, -5.4f},
        {170, -170, false, 175.4f}, // through 180, not back through 0
        {0, 180, false, 5.4f},      // a half turn goes the positive way
        {0, 3, false, 3},           // within one step's turn: exact
        {350, -10, false, -10},     // the same heading modulo 360: at once, unnormalised
    };
    for (const Case& c : cases) {
        SnakeObj* s = MakeSnake({0, 0});
        SetHeading(*s, c.from);
        s->botAgility = c.agility;
        s->TurnDir(c.to);
        Step(*s);
        EXPECT_NEAR(s->head()->Angles().z, c.expected, 1e-3f) << c.from << " -> " << c.to;
        EXPECT_NEAR(s->head()->GetNode().LocalEulerAngles().z, c.expected, 1e-3f);
        // The direction must match the heading reached in this step, not the wanted one: from 0 to
        // 90 it is the vector for 5.4 degrees.
        const glm::vec3 d = Heading::ToVector(c.expected);
        EXPECT_NEAR(glm::length(s->direction() - d), 0.0f, 1e-4f);
        Discard(*s);
    }
}

TEST_F(SnakeMoveTest, AWantedHeadingWithinATenThousandthLeavesTheDirection) {
    SnakeObj* s = MakeSnake({0, 0});
    ASSERT_EQ(s->direction(), glm::vec3(0.0f)) << "a first-use snake has no direction";
    SetHeading(*s, 0.0f);
    // 0.00009 is inside the 0.0001 dead zone, so no turn happens and the zero direction is never
    // replaced; that is why five steps move the snake nowhere. Further down, 0.0002 is outside it,
    // and one step brings 3.5 * 0.02 = 0.07 of travel toward -y.
    s->TurnDir(0.00009f);
    const glm::vec3 start = s->head()->GetPosition();
    Step(*s, 5);
    EXPECT_EQ(s->direction(), glm::vec3(0.0f));
    EXPECT_EQ(s->head()->GetPosition(), start) << "no direction: the snake stays in place";
    EXPECT_FLOAT_EQ(s->head()->Angles().z, 0.0f);

    s->TurnDir(0.0002f); // just outside the rule: the head turns and moves
    Step(*s);
    EXPECT_FLOAT_EQ(s->head()->Angles().z, 0.0002f);
    EXPECT_NEAR(s->head()->GetPosition().y, start.y - 0.07f, 1e-5f);
}

TEST_F(SnakeMoveTest, BodyFollowsByTheFractionOfItsSpeed) {
    struct Case {
        float speed, space, t;
    };
    // t = 0.333 / (d + 0.21) * speed * 0.086 / space, d = speed * 0.02.
    const Case cases[] = {{3.5f, 1, 0.357975f}, {7, 1, 0.572760f}, {3.5f, 1.5f, 0.238650f}};
    // For speed 3.5 and space 1, d is 0.07, so t = 0.333 / 0.28 * 3.5 * 0.086 = 0.357975. A space
    // of 1.5 divides that to 0.238650, so a wider spacing makes the body follow more loosely.
    for (const Case& c : cases) {
        SnakeObj* s = MakeSnake({0, 0});
        SetHeading(*s, 90.0f);
        s->TurnDir(90.0f);
        s->speed = c.speed;
        s->space = c.space;
        // Give it a direction first (a turn of a ten-thousandth).
        s->TurnDir(90.0002f);
        const glm::vec3 p0 = s->Segment(0)->GetPosition();
        // q1 and q2 must be read before the step: the expected places start from them and head for
        // p1 and n1, which are read after it.
        const glm::vec3 q1 = s->Segment(1)->GetPosition();
        const glm::vec3 q2 = s->Segment(2)->GetPosition();
        Step(*s);
        const glm::vec3 p1 = s->Segment(0)->GetPosition();
        EXPECT_NEAR(p1.x - p0.x, c.speed * 0.02f, 1e-5f) << "the head moves speed * step";
        const glm::vec3 n1 = s->Segment(1)->GetPosition();
        EXPECT_NEAR(glm::length(n1 - (q1 + (p1 - q1) * c.t)), 0.0f, 1e-4f) << c.speed << " / " << c.space;
        const glm::vec3 n2 = s->Segment(2)->GetPosition();
        EXPECT_NEAR(glm::length(n2 - (q2 + (n1 - q2) * c.t)), 0.0f, 1e-4f) << "each follows the moved one ahead";
        // The segment moves along the line from q1 to p1, so its angle is the same measured from
        // its old or its new place.
        EXPECT_NEAR(s->Segment(1)->Angles().z, Heading::FromVector(glm::normalize(glm::vec2(p1 - q1))), 1e-3f);
        Discard(*s);
    }
}

TEST_F(SnakeMoveTest, TheBodyIsTheSnakesOwnAndItsNodesShowItWhenDrawn) {
    SnakeObj* s = MakeSnake({0, 0});
    SetHeading(*s, 90.0f);
    s->TurnDir(120.0f);
    Step(*s, 4);
    // These are the places after four steps. The fifth step below makes them the older of the two
    // ends that drawing blends between.
    std::vector<glm::vec3> before;
    for (int i = 0; i < s->SegmentCount(); ++i) before.push_back(s->Segment(i)->GetPosition());
    const glm::vec3 node3 = s->Segment(3)->GetNode().Position();
    Step(*s);
    EXPECT_EQ(s->Segment(3)->GetNode().Position(), node3) << "a step leaves the nodes alone";
    EXPECT_NE(s->Segment(3)->GetPosition(), before[3]);

    // Drawing hands every segment its placement blended between the last two steps.
    for (float alpha : {0.0f, 0.25f, 1.0f}) {
        // The blend factor is set by hand: 0 must show the places in before, 1 the current ones,
        // and 0.25 a quarter of the way from the first to the second.
        scene.GetTime().fixedAlpha = alpha;
        scene.PrepareDraw();
        for (int i = 1; i < s->SegmentCount(); ++i) {
            const SnakeNode& seg = *s->Segment(i);
            const glm::vec3 blended = before[static_cast<size_t>(i)] + (seg.GetPosition() - before[static_cast<size_t>(i)]) * alpha;
            EXPECT_NEAR(glm::length(seg.GetNode().Position() - blended), 0.0f, 1e-5f) << i << " at " << alpha;
            // The angle is compared only at 1, where the drawn segment has fully reached its state
            // after the last step.
            if (alpha == 1.0f) {
                EXPECT_NEAR(seg.GetNode().LocalEulerAngles().z, seg.TurnAngle(), 1e-3f) << i;
            }
            EXPECT_EQ(glm::vec2(seg.GetNode().LocalScale()), s->Body().Scale(static_cast<size_t>(i))) << i;
            EXPECT_FLOAT_EQ(seg.GetRadius(), region->Grid().PlacementOf(seg)->radius) << i;
        }
    }

    // A segment placed by hand stands there, and follows from there.
    Step(*s, 3);
    Put(*s, 4, {2.0f, 3.0f});
    EXPECT_EQ(s->Segment(4)->GetPosition(), glm::vec3(2.0f, 3.0f, 0.0f));
    const glm::vec3 ahead = s->Segment(3)->GetPosition();
    Step(*s);
    const glm::vec3 ahead1 = s->Segment(3)->GetPosition();
    const glm::vec3 moved = s->Segment(4)->GetPosition();
    // Segment 4 covers 0.357975 of the distance from (2, 3) to the new place of segment 3. A step
    // that resumed from where the segment was before Put would give another length.
    EXPECT_NEAR(glm::length(glm::vec2(moved) - glm::vec2(2.0f, 3.0f)), glm::length(glm::vec2(ahead1) - glm::vec2(2.0f, 3.0f)) * 0.357975f, 1e-4f);
    EXPECT_NE(ahead, ahead1);

    // A change of thickness keeps the places and widens the segments.
    Step(*s, 2);
    std::vector<glm::vec3> held;
    for (int i = 0; i < s->SegmentCount(); ++i) held.push_back(s->Segment(i)->GetPosition());
    const float r = s->Segment(6)->GetRadius();
    // 0.42 is twice the starting scale of 0.21, so the radius has to double while the places stay
    // exactly equal.
    s->ScaleUpdate({0.42f, 0.42f, 1.0f});
    for (int i = 0; i < s->SegmentCount(); ++i) EXPECT_EQ(s->Segment(i)->GetPosition(), held[static_cast<size_t>(i)]) << i;
    EXPECT_NEAR(s->Segment(6)->GetRadius(), 2.0f * r, 1e-5f);
    Discard(*s);
}

TEST_F(SnakeMoveTest, SpeedingCostsTwoPointsEveryThirdStep) {
    struct Case {
        int score;
        bool accelerate;
        int steps, expected;
    };
    // The charge falls on the first step and then on each third one after it, so on steps 1, 4 and
    // 7: a score of 10 reads 8 after three steps, 6 after four and 4 after seven. Only a score
    // above zero is charged, which is how 1 becomes -1 and then stays there.
    const Case cases[] = {
        {10, false, 1, 8}, {10, false, 3, 8}, {10, false, 4, 6}, {10, false, 7, 4},
        {10, true, 7, 10}, // the accelerate power-up makes it free
        {1, false, 6, -1}, // ends below zero, then pays nothing more
        {0, false, 6, 0},
    };
    for (const Case& c : cases) {
        SnakeObj* s = MakeSnake({0, 0}, true); // no AI step to change the speed back
        s->ChangeSpeed(7.0f);
        // The charge counter survives in a reused snake, and any leftover would shift the steps on
        // which points are taken.
        SnakeObjProbe::subScore(*s) = 0;
        s->score = c.score;
        s->botAccelerate = c.accelerate;
        Step(*s, c.steps);
        EXPECT_EQ(s->score, c.expected) << c.score << " over " << c.steps << (c.accelerate ? " accelerated" : "");
        Discard(*s);
    }
    SnakeObj* slow = MakeSnake({0, 0});
    // The charge and the glow treat 3.6 differently: the charge needs more than 3.6, while the
    // glow starts at 3.6 itself.
    slow->ChangeSpeed(3.6f); // 3.6 is not above the threshold
    slow->score = 10;
    Step(*slow, 4);
    EXPECT_EQ(slow->score, 10);
    EXPECT_TRUE(slow->isGlow) << "a speed of 3.6 glows";
}

TEST_F(SnakeMoveTest, ThicknessFollowsAfterHalfASecondAndSpacingFromFortySegments) {
    // The pass with 39 segments goes first because it expects the fake game's target space to be
    // still at its initial 1, and the loop does not reset it.
    for (int count : {39, 40}) {
        SnakeObj* s = MakeSnake({0, 0}, true, false, count);
        s->PlayStart();
        SnakeObjProbe::lastSizeCheck(*s) = 0.0f;
        s->targetScale = 0.5f;
        Step(*s, 24); // 0.48 s
        EXPECT_FLOAT_EQ(s->Segment(5)->Scale().x, 0.21f) << count;
        // Two more steps bring the time to 0.52 s. Stopping at 0.5 s would let float rounding of
        // the summed steps decide the result.
        Step(*s, 2);
        EXPECT_FLOAT_EQ(s->Segment(5)->Scale().x, 0.5f);
        EXPECT_FLOAT_EQ(s->Segment(0)->GetNode().LocalScale().y, 0.5f);
        if (count == 39) {
            EXPECT_FLOAT_EQ(s->space, 1.0f);
            EXPECT_FLOAT_EQ(game.targetSpace, 1.0f);
        } else {
            // The thickness grew by 0.5 - 0.21 = 0.29. Spacing takes 1.2 times that and becomes
            // 1.348; the camera's target takes half and becomes 1.145.
            EXPECT_FLOAT_EQ(s->space, 1.0f + 0.29f * 1.2f);
            EXPECT_FLOAT_EQ(game.targetSpace, 1.0f + 0.29f * 0.5f);
        }
        Discard(*s);
    }
}

TEST_F(SnakeMoveTest, ProtectionEndsAfterFourSecondsAndAReturnedShieldStaysReturned) {
    SnakeObj* s = MakeSnake({0, 0});
    s->OnBuild(); // protection on, glow on
    s->PlayStart();
    SnakeShield* shield = s->Shield();
    ASSERT_NE(shield, nullptr);
    EXPECT_EQ(shield->Follower(), &s->Segment(3)->GetNode());
    EXPECT_EQ(shield->GetNode().LocalScale(), glm::vec3(0.21f, -0.21f, 1.0f)) << "mirrored top to bottom";
    // 200 steps of 0.02 s use up the four seconds exactly, so the end of the protection shows only
    // on step 201.
    Step(*s, 200);
    EXPECT_TRUE(s->IsShield) << "exactly 4 s is not yet below zero";
    Step(*s, 1);
    EXPECT_FALSE(s->IsShield);
    EXPECT_FALSE(s->isGlow);
    EXPECT_EQ(s->Shield(), nullptr);
    EXPECT_FALSE(shield->GetNode().ActiveInHierarchy()) << "back in its pool";
    EXPECT_EQ(pools->IdleCount("Shield"), 1u);

    s->IsShield = true; // as the end of the timed match does
    // Six more seconds pass with the flag set but no shield object held. The protection must not
    // time out again, and the idle count of 1 shows that the shield is not returned twice.
    Step(*s, 300);
    EXPECT_TRUE(s->IsShield);
    EXPECT_EQ(pools->IdleCount("Shield"), 1u);
}

TEST(SnakeBodyRegion, RemainderRuleDecidesTheRefresh) {
    struct Case {
        glm::vec2 from, to;
        float r;
        bool stays;
    };
    // A cell is 10 wide, and a point stays when its remainder by 10, without sign, plus the radius
    // is below 5. 13.1 gives 3.1 + 0.6 = 3.7 and stays; 4.5 gives 5.1 and refreshes even without
    // moving. 7 is only 3 from the cell centre at 10, yet its remainder of 7 forces a refresh.
    const Case cases[] = {
        {{4.5f, 0}, {4.5f, 0}, 0.6f, false},
        {{13, 12}, {13.1f, 12}, 0.6f, true},
        {{-13, -12}, {-13.1f, -12}, 0.6f, true},
        {{4.3f, 0}, {4.39f, 0}, 0.6f, true},
        {{4.3f, 0}, {4.4f, 0}, 0.6f, false}, // 4.4 + 0.6 reaches 5
        {{7, 0}, {7, 0}, 0.1f, false},       // the remainder is taken from zero, not the cell centre
    };
    for (const Case& c : cases)
        EXPECT_EQ(SnakeBody::StaysInCell(c.from, c.to, c.r), c.stays) << c.from.x << "->" << c.to.x;
}

// The test takes its remainders without std::fmod; it must agree with fmod to the last bit,
// which matters right next to multiples of 10 and of 5, on both sides of zero and far out.
TEST(SnakeBodyRegion, RemainderRuleAgreesWithFmodEverywhere) {
    // Infinity and NaN both leave a NaN remainder, and NaN < 5 is false, so such a position must
    // count as not staying.
    auto reference = [](float v, float r) { return std::fabs(std::fmod(v, 10.0f)) + r < 5.0f; };
    std::vector<float> values = {0.0f, -0.0f, 1e-30f, -1e-30f, 123456.7f, -98765.43f, 1048575.9f, 1048576.0f,
                                 3.0e7f, -3.0e38f, INFINITY, -INFINITY, NAN};
    for (int k = -300; k <= 300; ++k) {
        for (float base : {10.0f * static_cast<float>(k), 10.0f * static_cast<float>(k) + 5.0f,
                           10.0f * static_cast<float>(k) + 4.4f, 10.0f * static_cast<float>(k) - 4.4f}) {
            float v = base;
            // Steps four floats down, then collects nine in a row, so the base is tested with its
            // four nearest neighbours on either side. The bases ending in 4.4 matter for r = 0.6,
            // where the sum meets 5.
            for (int i = 0; i < 4; ++i) v = std::nextafter(v, -INFINITY);
            for (int i = 0; i < 9; ++i, v = std::nextafter(v, INFINITY)) values.push_back(v);
        }
    }
    // The target point and both y values are 0, and 0 + r is below 5 for all three radii, so v
    // alone decides the result.
    for (float r : {0.0f, 0.6f, 4.99f})
        for (float v : values)
            ASSERT_EQ(SnakeBody::StaysInCell({v, 0.0f}, {0.0f, 0.0f}, r), reference(v, r) && reference(0.0f, r))
                << "v = " << v << ", r = " << r;
}

TEST_F(SnakeMoveTest, MovedSegmentsReRegisterNearCellEdges) {
    SnakeObj* s = MakeSnake({4.6f, 20});
    SetHeading(*s, 90.0f);
    s->TurnDir(90.0002f);
    // Ten steps of 0.07 take the head from 4.6 to about 5.3.
    Step(*s, 10); // the head crosses x = 5
    const glm::vec3 h = s->head()->GetPosition();
    // Once the whole head is past the edge, radius included, the first column it covers must be 6.
    // If it still overlapped the edge, the last check would not hold.
    ASSERT_GT(h.x - s->head()->GetRadius(), 5.0f);
    std::vector<glm::ivec2> expected;
    MapRegion::GetCoverRegion({h.x, h.y}, s->head()->GetRadius(), expected);
    EXPECT_EQ(region->GetEntityRegion(s->head()->EntityId()), expected);
    EXPECT_EQ(expected.front().x, 6);
}

TEST_F(SnakeMoveTest, ResetSnakeAddsCopiesOrTrimsToNine) {
    struct Case {
        int start;
        CharacterOriginalData preset;
        int expected;
    };
    // The same preset grows nine segments to 20 but cuts 25 down to nine, so a snake that is too
    // long is not trimmed to the preset's own length.
    const Case cases[] = {
        {9, SnakeObj::ThemeOriginal, 20},
        {25, SnakeObj::ThemeOriginal, 9},
        {9, SnakeObj::HomeOriginal, 9},
    };
    for (const Case& c : cases) {
        SnakeObj* s = MakeSnake({0, 0}, false, false, c.start);
        // The tail is remembered by its node, since its index changes: copies have to go in ahead
        // of it, and trimming has to remove segments before it.
        engine::Node* tail = &s->Segment(c.start - 1)->GetNode();
        s->botMagnetic = true;
        SnakeObj::ResetSnake(*s, {1, 2}, c.preset);
        ASSERT_EQ(s->SegmentCount(), c.expected) << c.start;
        EXPECT_FALSE(s->botMagnetic);
        EXPECT_FLOAT_EQ(s->speed, static_cast<float>(c.preset.speed));
        EXPECT_EQ(s->GetNode().LocalScale(), glm::vec3(c.preset.scale, c.preset.scale, 1.0f));
        EXPECT_EQ(&s->Segment(c.expected - 1)->GetNode(), tail) << "the last segment stays last";
        int linked = 1;
        // Walks the next links separately from SegmentCount, because a copy could be in the list
        // and still be missing from the chain.
        for (SnakeNode* n = s->head(); n->next; n = n->next) ++linked;
        EXPECT_EQ(linked, c.expected) << "the chain reaches every segment";
        for (int i = 0; i < c.expected; ++i) {
            // The head lands on the given point (1, 2), and each further segment lies one preset
            // distance higher in y.
            const glm::vec3 p = s->Segment(i)->GetPosition();
            EXPECT_NEAR(p.x, 1.0f, 1e-5f);
            EXPECT_NEAR(p.y, 2.0f + c.preset.distance * static_cast<float>(i), 1e-4f);
        }
        Discard(*s);
    }
}
