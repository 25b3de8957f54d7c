// The control schemes in the real match scene, driven through SDL's event translation: the
// pointer, the keys, a game controller plugged in mid-match, and speeding from each device.
#include "scripts/GameFixture.h"
#include "scripts/ScriptRuns.h"

#include "TempDir.h"

#include "engine/device/Device.h"
#include "engine/render/Camera.h"
#include "engine/ui/EventSystem.h"
#include "framework/StorageSnake.h"
#include "match/ControlScheme.h"
#include "match/SnakeCamera.h"

#include <cmath>
#include <fstream>
#include <sstream>

using namespace Arvella;

namespace {

class ControlsTest : public testutil::GameFixture {
protected:
    // Starts an Endless match with the scheme chosen in the settings dialog.
    void StartMatch(const char* scheme) {
        Launch();
        Run("click Canvas/Home/BtnSet\n");
        for (int i = 0; i < 2 && std::string(ControlSchemes::Name(ControlSchemes::Stored())) != scheme; ++i)
            Run("click Canvas/Dialogs/DlgSetting/DlgSetting/Page1/RowControls/BtnControls\n");
        Run("expect Canvas/Dialogs/DlgSetting/DlgSetting/Page1/RowControls/BtnControls " + std::string(scheme) +
            "\nback\nwait 0.5\nclick Canvas/Home/BtnEndless\nwait 1.5\n");
        ASSERT_NE(Player(), nullptr);
        Run("protect\n");
    }
    // The head's place on the screen.
    static glm::vec2 HeadOnScreen() {
        const glm::vec3 h = Player()->head()->GetNode().Position();
        return SnakeGame::Ins()->Camera->Camera->WorldToScreen({h.x, h.y});
    }
    // A screen point `pixels` away from the head toward the heading.
    static glm::vec2 Toward(float heading, float pixels) {
        const float r = heading * 3.14159265f / 180.0f;
        return HeadOnScreen() + pixels * glm::vec2(std::sin(r), std::cos(r));
    }
    void Mouse(glm::vec2 p) { Run("mouse " + std::to_string(p.x) + " " + std::to_string(p.y) + "\n"); }
};

} // namespace

TEST_F(ControlsTest, ThePointerSteersTowardTheCursorFromEveryQuadrant) {
    StartMatch("Pointer");
    for (float heading : {20.0f, 70.0f, 110.0f, 160.0f, 200.0f, 250.0f, 290.0f, 340.0f}) {
        Mouse(Toward(heading, 300.0f));
        // The head moved a little in that frame; the wanted heading is the cursor's, seen from it.
        EXPECT_NEAR(Between(Player()->TargetAngle(), heading), 0.0f, 2.0f) << "cursor at " << heading;
    }
    // The snake keeps going toward a cursor that stays put.
    Run("wait 1\n");
    EXPECT_LT(glm::length(HeadOnScreen() - Toward(340.0f, 0.0f)), 1.0f);
    // Within 24 pixels of the head the heading is kept.
    const float before = Player()->TargetAngle();
    Mouse(Toward(before + 90.0f, 10.0f));
    EXPECT_EQ(Player()->TargetAngle(), before);
}

TEST_F(ControlsTest, KeysTurnTheWantedHeadingAtTheTurnRateWhileHeld) {
    StartMatch("Pointer");
    struct Case {
        const char* key;
        float sign;
    };
    for (const Case& c : {Case{"Left", 1.0f}, Case{"D", -1.0f}, Case{"A", 1.0f}, Case{"Right", -1.0f}}) {
        const float start = Player()->head()->Angles().z;
        Run(std::string("key ") + c.key + " down\n"); // one frame
        Frames(9);
        const float turned = Between(Player()->TargetAngle(), start);
        EXPECT_NEAR(turned, c.sign * SnakeObj::rotSpeed * 0.02f * 10.0f, 0.5f) << c.key;
        EXPECT_NEAR(Between(Player()->head()->Angles().z, Player()->TargetAngle()), 0.0f, 6.0f)
            << "the head keeps up: " << c.key;
        Run(std::string("key ") + c.key + " up\n");
        const float held = Player()->TargetAngle();
        Frames(5);
        EXPECT_EQ(Player()->TargetAngle(), held) << "a released key keeps the heading";
    }
}

TEST_F(ControlsTest, AGamepadPluggedInMidMatchTakesOverAndItsStickSteers) {
    StartMatch("Pointer");
    Mouse(Toward(90.0f, 300.0f));
    EXPECT_NEAR(Between(Player()->TargetAngle(), 90.0f), 0.0f, 2.0f);
    Run("pad connect\n");
    for (float heading : {0.0f, 135.0f, 200.0f, 300.0f}) {
        Run("pad stick " + std::to_string(heading) + "\n");
        EXPECT_NEAR(Between(Player()->TargetAngle(), heading), 0.0f, 0.5f) << "stick at " << heading;
    }
    Run("pad stick 45 0.2\n"); // inside the dead zone: the heading is kept
    EXPECT_NEAR(Between(Player()->TargetAngle(), 300.0f), 0.0f, 0.5f);
    Run("pad disconnect\npad connect\npad stick 180\n");
    EXPECT_NEAR(Between(Player()->TargetAngle(), 180.0f), 0.0f, 0.5f) << "plugged in again";
    Mouse(Toward(270.0f, 300.0f));
    EXPECT_NEAR(Between(Player()->TargetAngle(), 270.0f), 0.0f, 2.0f) << "the mouse, used last, leads again";
}

TEST_F(ControlsTest, EachDeviceSpeedsWhileHeld) {
    StartMatch("Pointer");
    Mouse(Toward(90.0f, 300.0f));
    const char* presses[][2] = {
        {"button left down", "button left up"}, {"button right down", "button right up"},
        {"key Space down", "key Space up"},     {"key Up down", "key Up up"},
        {"key W down", "key W up"},             {"key LShift down", "key LShift up"},
        {"pad connect\npad button A down", "pad button A up"},
        {"pad trigger 0.9", "pad trigger 0.3\npad disconnect"},
    };
    for (const auto& p : presses) {
        Run(std::string(p[0]) + "\n");
        EXPECT_EQ(Player()->speed, 7.0f) << p[0];
        Run(std::string(p[1]) + "\n");
        EXPECT_EQ(Player()->speed, 3.5f) << p[1];
    }
}

TEST_F(ControlsTest, TheJoystickSchemeSteersByDragAndIsTheTouchScreenDefault) {
    Launch(true);
    EXPECT_EQ(StorageSnake::GetControls(""), "");
    Run("click Canvas/Home/BtnEndless\nwait 1.5\nprotect\nsteer 90\n");
    EXPECT_NEAR(Player()->TargetAngle(), 90.0f, 0.5f);
    Run("mouse 10 10\n"); // a cursor does not steer in the Joystick scheme
    EXPECT_NEAR(Player()->TargetAngle(), 90.0f, 0.5f);
    Run("wait 1\nkey Left down\nkey Left up\n");
    EXPECT_GT(Between(Player()->TargetAngle(), 90.0f), 1.0f) << "the keys work alongside";
}

TEST_F(ControlsTest, TheBackKeyOnTheHomeScreenAsksBeforeQuitting) {
    Launch();
    Run("key Escape tap\nvisible HostOverlay/HostQuit yes\nexpect HostOverlay/HostQuit/Card/Title \"Quit Arvella?\"\n");
    EXPECT_FALSE(quitAsked);
    Run("click HostOverlay/HostQuit/Card/BtnStay\nvisible HostOverlay/HostQuit no\n");
    EXPECT_FALSE(quitAsked) << "Stay returns to the game";
    Run("click Canvas/Home/BtnSet\nback\nwait 0.5\n");
    EXPECT_FALSE(quitAsked) << "the back key closed the dialog first";
    Run("back\nkey Escape tap\n");
    EXPECT_TRUE(quitAsked) << "Escape on the panel quits";

    quitAsked = false;
    Close();
    Launch();
    Run("back\nclick HostOverlay/HostQuit/Card/BtnQuit\n");
    EXPECT_TRUE(quitAsked);
}

TEST_F(ControlsTest, TheFirstMatchGuideNamesThePointerAndGoesAtTheFirstSteering) {
    StartMatch("Pointer");
    Run("visible MatchHud/Guide/Panel yes\n"
        "expect MatchHud/Guide/Panel/TxtGuide \"Move the mouse to steer - hold the left button or Space to speed\"\n");
    Mouse(Toward(90.0f, 300.0f));
    Run("wait 0.6\nvisible MatchHud/Guide/Panel no\npref GuideShown 1\n");
    // A game controller plugged in before the first match is named too (a fresh profile).
    Close();
    StorageSnake::SetGuideShown(false);
    Launch();
    Run("pad connect\nclick Canvas/Home/BtnTiming\nwait 1\n"
        "expect MatchHud/Guide/Panel/TxtMore \"Gamepad: left stick steers - A speeds - Start pauses\"\n");
}

namespace {

// The focused node's name, or "" (the pad's menu focus).
std::string FocusedName() {
    engine::EventSystem* es = engine::EventSystem::Current();
    engine::Node* n = es ? es->CurrentSelected() : nullptr;
    return n ? n->Name() : std::string();
}

} // namespace

TEST_F(ControlsTest, MenusWorkWithThePadAloneToOpenAMatchAndLeaveIt) {
    Launch();
    Run("pad connect\npad button DPAD_DOWN tap\n");
    ASSERT_NE(FocusedName(), "") << "the first press focuses a button";
    Run("visible " + engine::EventSystem::Current()->CurrentSelected()->Path() + "/FocusRing yes\n");
    // Walk down and left to the Endless button.
    for (int i = 0; i < 12 && FocusedName() != "BtnEndless"; ++i)
        Run(FocusedName() == "BtnTiming" ? "pad button DPAD_LEFT tap\n" : "pad button DPAD_DOWN tap\n");
    ASSERT_EQ(FocusedName(), "BtnEndless");
    Run("pad button A tap\nwait 1.5\nvisible MatchHud yes\n");
    ASSERT_NE(Player(), nullptr);
    EXPECT_EQ(FocusedName(), "") << "no menu focus while steering";
    Run("pad button A down\n");
    EXPECT_EQ(Player()->speed, 7.0f) << "A speeds in the match";
    Run("pad button A up\n");
    // B is the back key: the exit confirmation, then Leave with the D-pad and A.
    Run("pad button B tap\nwait 0.5\nvisible Canvas/Dialogs/DlgGameExit/DlgGameExit yes\n");
    for (int i = 0; i < 4 && FocusedName() != "BtnSure"; ++i) Run("pad button DPAD_RIGHT tap\n");
    ASSERT_EQ(FocusedName(), "BtnSure");
    Run("pad button A tap\nwait 1\nvisible Canvas/Home yes\nvisible MatchHud no\n");
    // The stick moves the focus too, once per push.
    Run("pad stick 90\npad stick 90 0\n");
    EXPECT_NE(FocusedName(), "");
}

// The first press of the D-pad, with nothing focused, rings the main button of what is on
// screen, not the button in its top corner (the home screen's video offer, a dialog's close).
TEST_F(ControlsTest, TheFirstPadPressFocusesTheMainButtonOfWhatIsOnTop) {
    struct Case {
        const char* open;
        const char* focused;
    };
    const Case cases[] = {
        {"", "BtnEndless"},
        {"click Canvas/Home/Coins/BtnCoin\nwait 0.8\n", "BtnWatch"},
        {"click Canvas/Home/BtnSignIn\nwait 0.8\n", "BtnClaim"},
        {"click Canvas/Home/BtnEndless\nwait 1.5\nkey P tap\nwait 0.3\n", "BtnResume"},
    };
    for (const char* screen : {"720x1280", "1280x720"}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(screen) + ": " + c.focused);
            Launch();
            Run(std::string("screen ") + screen + "\npad connect\n" + c.open + "pad button DPAD_DOWN tap\n");
            EXPECT_EQ(FocusedName(), c.focused);
            Close();
        }
    }
    engine::Device::SetScreenSize(engine::Device::DefaultScreenWidth, engine::Device::DefaultScreenHeight);
}

// The keyboard alone: the arrow keys ring the buttons, Return opens a match and Space taps
// the exit confirmation's Leave; while a name is typed, Space and Return are the text's.
TEST_F(ControlsTest, MenusWorkWithTheKeyboardAlone) {
    Launch();
    Run("key Down tap\n");
    ASSERT_EQ(FocusedName(), "BtnEndless");
    Run("visible " + engine::EventSystem::Current()->CurrentSelected()->Path() + "/FocusRing yes\n");
    Run("key Right tap\n");
    EXPECT_EQ(FocusedName(), "BtnTiming");
    Run("key Left tap\nkey Return tap\nwait 1.5\nvisible MatchHud yes\n");
    ASSERT_NE(Player(), nullptr);
    EXPECT_EQ(FocusedName(), "") << "no menu focus while steering";
    Run("key Escape tap\nwait 0.5\nvisible Canvas/Dialogs/DlgGameExit/DlgGameExit yes\n");
    for (int i = 0; i < 4 && FocusedName() != "BtnSure"; ++i) Run("key Right tap\n");
    ASSERT_EQ(FocusedName(), "BtnSure");
    Run("key Space tap\nwait 1\nvisible Canvas/Home yes\nvisible MatchHud no\n");

    // Rename with the ring on the Save button: a typed blank stays in the name.
    Run("click Canvas/Home/BtnInfo\nwait 0.5\nclick Canvas/Dialogs/DlgOwnInfo/DlgOwnInfo/BtnRename\n"
        "key Down tap\n");
    ASSERT_NE(FocusedName(), "");
    Run("repeat 20\n key Backspace tap\nend\ntype Ann\nkey Space tap\ntype \" \"\ntype Lee\nkey Return tap\n"
        "pref OwnNick Ann Lee\n");
}

// The guide belongs to the player's own first match: watching that match again does not show
// it (the replay reads a scratch store without GuideShown, and the guide covered the replay's
// controls).
TEST(ControlsReplay, TheFirstMatchGuideIsNotShownInAReplay) {
    testutil::TempDir data;
    std::string lines = "click Canvas/Home/BtnEndless\nwait 0.5\nvisible MatchHud/Guide/Panel yes\n";
    lines += testutil::LoseTheMatch;
    lines += "click Canvas/Dialogs/DlgGameOver/DlgGameOver/BtnWatch\nwait 0.5\n"
             "visible Canvas/ReplayControls yes\nvisible MatchHud/Guide/Panel no\n"
             "back\nwait 1\nvisible Canvas/Home yes\n";
    std::ostringstream out, err;
    EXPECT_EQ(testutil::RunScriptText(data.Path(), "guide_replay.ui", lines, out, err), 0) << err.str();
}

// With the pointer scheme and the cursor resting over the window the guide stays its 5 s:
// the pointer asks for the cursor's heading every step, which used to fade it in the first
// frames, so a desktop player never saw it. Moving the mouse fades it.
TEST_F(ControlsTest, TheFirstMatchGuideStaysWhileTheCursorRests) {
    Launch();
    Run("click Canvas/Home/BtnSet\n");
    for (int i = 0; i < 2 && std::string(ControlSchemes::Name(ControlSchemes::Stored())) != "Pointer"; ++i)
        Run("click Canvas/Dialogs/DlgSetting/DlgSetting/Page1/RowControls/BtnControls\n");
    Run("back\nwait 0.5\nmouse 80 640\nclick Canvas/Home/BtnEndless\nwait 1.5\n");
    ASSERT_NE(Player(), nullptr);
    Run("protect\nwait 2\nvisible MatchHud/Guide/Panel yes\n");
    Mouse(Toward(90.0f, 300.0f));
    Run("wait 0.6\nvisible MatchHud/Guide/Panel no\n");
}
