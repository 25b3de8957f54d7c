// The camera's zoom and follow, and the joystick's steering and speeding fingers.
#include "match/controller/WorldFixture.h"

#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/ui/Image.h"
#include "match/SnakeCamera.h"
#include "match/SnakeHead.h"
#include "match/UIJoystick.h"
#include "framework/StorageSnake.h"

using namespace Arvella;

TEST(UIJoystickHeading, Vector2DirFollowsTheMatchConvention) {
    // The angles equal atan2(y, x) + 90 degrees, so they run from -90 to 270 and are not
    // normalised: (-1, -1) gives -135 + 90 = -45. The zero vector gives 0 + 90 = 90.
    const std::pair<glm::vec2, float> table[] = {
        {{0, -1}, 0}, {{1, 0}, 90}, {{0, 1}, 180}, {{-1, 0}, 270}, {{1, 1}, 135}, {{1, -1}, 45}, {{-1, -1}, -45}, {{0, 0}, 90},
    };
    for (auto [v, deg] : table) EXPECT_NEAR(UIJoystick::Vector2Dir(v), deg, 1e-4f) << v.x << ", " << v.y;
}

TEST(SnakeCameraZoom, ApproachesTargetTimesThicknessExponentially) {
    struct Case {
        const char* name;
        bool enlarge;
        float targetSpace;
        float afterOne, afterThree, rest; // sizes after 1 s, 3 s and 30 s from the start zoom
    };
    // The rest size is 3.6 times TargetSpace, doubled while enlarged. About 0.3 of the gap is left
    // after each second: from 9.6 toward 3.6 that is 3.6 + 6 * 0.295 = 5.37 after one, and about
    // 3.76 after three. The last case rests above 9.6, so it zooms out instead of in.
    const Case cases[] = {
        {"thin snake", false, 1.0f, 5.37f, 3.76f, 3.6f},
        {"thick snake", false, 1.395f, 6.38f, 5.14f, 5.022f},
        {"enlarged", true, 1.0f, 7.91f, 7.26f, 7.2f},
        {"enlarged and thick", true, 1.395f, 9.91f, 10.03f, 10.044f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Scene scene;
        engine::Node* n = scene.CreateNode("Cam");
        auto* cam = n->AddComponent<engine::Camera>();
        auto* sc = n->AddComponent<SnakeCamera>();
        sc->Camera = cam;
        sc->OrthoPlayStart();
        EXPECT_EQ(cam->orthographicSize, 9.6f);
        EXPECT_EQ(sc->TargetSpace, 1.0f);
        if (c.enlarge) sc->OrthoBotStart();
        // Set only after OrthoPlayStart, which leaves TargetSpace at 1.
        sc->TargetSpace = c.targetSpace;
        // 50 frames of 0.02 s make the first second; the 100 and 1350 below bring the total to 3 s
        // and 30 s.
        for (int i = 0; i < 50; ++i) scene.Frame(0.02f);
        EXPECT_NEAR(cam->orthographicSize, c.afterOne, 0.1f);
        for (int i = 0; i < 100; ++i) scene.Frame(0.02f);
        EXPECT_NEAR(cam->orthographicSize, c.afterThree, 0.1f);
        for (int i = 0; i < 1350; ++i) scene.Frame(0.02f);
        EXPECT_NEAR(cam->orthographicSize, c.rest, 0.01f);
        sc->OrthoBotOver();
        for (int i = 0; i < 1500; ++i) scene.Frame(0.02f);
        EXPECT_NEAR(cam->orthographicSize, 3.6f * c.targetSpace, 0.01f) << "back to 3.6 x TargetSpace";
    }
}

namespace {

class JoystickTest : public testutil::WorldFixture {
protected:
    // The control choice is stored before the world is built, and the joystick and the player are
    // fetched only once the match has started and run a frame.
    void SetUp() override {
        WorldFixture::SetUp();
        StorageSnake::SetControls("Joystick");
        Build();
        w.game->GameStart(PlayMold::Endless);
        Frames(1);
        joy = w.hud.joystick;
        player = w.game->character;
    }
    engine::PointerEventData Pointer(int id, glm::vec2 screen) {
        engine::PointerEventData d;
        d.pointerId = id;
        d.position = screen;
        return d;
    }
    void Down(int id, glm::vec2 p) {
        auto d = Pointer(id, p);
        joy->OnTouchDown(d);
    }
    // A drag, then the fixed step that takes it to the snake.
    void Move(int id, glm::vec2 p) {
        auto d = Pointer(id, p);
        joy->OnTouchMove(d);
        Frames(1);
    }
    void Up(int id, glm::vec2 p) {
        auto d = Pointer(id, p);
        joy->OnTouchEnd(d);
    }

    UIJoystick* joy = nullptr;
    // Fetched once in SetUp. After a defeat it still points at the old snake, while the game's own
    // character is null.
    SnakeObj* player = nullptr;
};

} // namespace

TEST_F(JoystickTest, TheCameraFollowsThePlayersHead) {
    ASSERT_NE(player, nullptr);
    for (int i = 0; i < 10; ++i) {
        // The exact match is checked after every single step, because a camera updated before the
        // snakes would trail the head by one step's travel.
        Frames(1);
        const glm::vec3 h = player->head()->GetNode().Position();
        EXPECT_EQ(glm::vec2(w.camera->GetNode().Position()), glm::vec2(h)) << "after the snakes moved, in the same step";
    }
    const glm::vec3 h = player->head()->GetNode().Position();
    const glm::vec3 c = w.camera->GetNode().Position();
    EXPECT_EQ(glm::vec2(c), glm::vec2(h));
}

TEST_F(JoystickTest, SteeringFingerTurnsOnlyWhenDraggedMoreThanOneUnit) {
    ASSERT_NE(player, nullptr);
    const glm::vec2 centre(360, 640);
    player->TurnDir(33.0f);
    Down(0, centre);
    EXPECT_TRUE(joy->circle->GetNode().ActiveSelf());
    EXPECT_EQ(player->TargetAngle(), 33.0f) << "a touch alone does not steer";
    Up(0, centre);
    EXPECT_FALSE(joy->circle->GetNode().ActiveSelf());
    EXPECT_EQ(player->TargetAngle(), 33.0f);

    struct Drag {
        glm::vec2 screen;
        float heading; // the wanted heading afterwards
    };
    // The order matters: the drag to 461 is measured from the steering point that the drag to 460
    // left behind. Headings come from the offset to the touch point at (360, 640), and screen y
    // grows downward, so 540 is up.
    Down(0, centre);
    const Drag drags[] = {
        {{460, 640}, 90.0f},   // right
        {{461, 640}, 90.0f},   // 1 unit from the last steering point: ignored
        {{360, 540}, 180.0f},  // up on screen is +y
        {{360, 900}, 0.0f},    // far down: the knob stays on the rim
        {{260, 640}, 270.0f},  // left
    };
    for (const Drag& d : drags) {
        // The wanted heading is moved to 90.5 first. An ignored drag leaves it there, while one
        // that steered would pull it back to 90.
        if (d.screen == glm::vec2(461, 640)) player->TurnDir(90.5f);
        Move(0, d.screen);
        const float expected = d.screen == glm::vec2(461, 640) ? 90.5f : d.heading;
        EXPECT_NEAR(player->TargetAngle(), expected, 1e-3f) << d.screen.x << ", " << d.screen.y;
        const glm::vec2 knob = engine::RectTransform::Of(joy->knob->GetNode())->anchoredPosition;
        EXPECT_NEAR(glm::length(knob), UIJoystick::KnobRadius, 1e-3f);
    }
    // Pointer 1 was never put down in this test, and finger 0 still holds the stick, so the
    // heading of the last drag must remain.
    Move(1, {600, 100});
    EXPECT_NEAR(player->TargetAngle(), 270.0f, 1e-3f) << "only the steering finger steers";
}

TEST_F(JoystickTest, SpeedingFingerSpeedsUpWhileDown) {
    ASSERT_NE(player, nullptr);
    Down(1, {600, 1000});
    EXPECT_TRUE(joy->speeder->GetNode().ActiveSelf());
    Frames(1);
    EXPECT_EQ(player->speed, 7.0f);
    EXPECT_TRUE(player->isGlow);
    Up(1, {600, 1000});
    // Lifting the finger does not run a step by itself; the snake's speed is checked after the
    // next one.
    Frames(1);
    EXPECT_EQ(player->speed, 3.5f);
    EXPECT_FALSE(joy->speeder->GetNode().ActiveSelf());

    // Defeated while the finger is down: lifting it changes nothing.
    Down(1, {600, 1000});
    // Lets the speeding take hold before the defeat, so that the finger is lifted with no
    // character left to slow down.
    Frames(1);
    player->BeDefeated();
    EXPECT_EQ(w.game->character, nullptr);
    Up(1, {600, 1000});
    Down(0, {360, 640});
    EXPECT_FALSE(joy->circle->GetNode().ActiveSelf()) << "no joystick without a snake";
}
