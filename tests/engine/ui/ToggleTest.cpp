/*
 * Drives toggles by simulated clicks and by direct setters, and checks their values together with
 * the notifications they send. Build lays out a row of toggles under one group, and their
 * listeners write to a shared list that the tests clear between steps. A frame has to run after
 * Build before the group's starting choice applies.
 */
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "engine/ui/UITestScene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;
using uitest::UIScene;

namespace {

struct UIToggleTest : ::testing::Test {
    UIScene ui;
    ToggleGroup* group = nullptr;
    std::vector<Toggle*> toggles;
    std::vector<std::string> changes;

    // Meant to be called once per test, as it appends to toggles. The boxes are 100 wide and 200
    // apart, so a click on one centre cannot land on another. A fade of 0 changes the mark's alpha
    // at once, so it can be read without running frames.
    void Build(bool allowSwitchOff, int count = 3) {
        group = ui.canvasNode->AddComponent<ToggleGroup>();
        group->allowSwitchOff = allowSwitchOff;
        for (int i = 0; i < count; ++i) {
            Node* n = ui.Box("T" + std::to_string(i), ui.canvasNode, {-200.0f + 200.0f * i, 0}, {100, 100});
            Node* mark = ui.Box("Mark", n, {0, 0}, {50, 50});
            auto* t = n->AddComponent<Toggle>();
            t->graphic = mark->GetComponent<Image>();
            t->graphicFadeDuration = 0.0f;
            t->SetGroup(group);
            t->AddValueChangedListener([this, i](bool on) { changes.push_back(std::to_string(i) + (on ? "on" : "off")); });
            toggles.push_back(t);
        }
    }
    std::vector<bool> States() const {
        std::vector<bool> out;
        for (Toggle* t : toggles) out.push_back(t->isOn());
        return out;
    }
    // The x formula must stay the same as the one in Build, or the press lands beside the toggle.
    void Click(int i) {
        const glm::vec2 p{-200.0f + 200.0f * i, 0};
        ui.Down(0, p);
        ui.Up(0, p);
    }
};

TEST_F(UIToggleTest, GroupKeepsOneOn) {
    Build(false);
    ui.scene.Frame(0.016f); // the group's start turns the first one on
    EXPECT_EQ(States(), (std::vector<bool>{true, false, false}));
    changes.clear();

    Click(2);
    EXPECT_EQ(States(), (std::vector<bool>{false, false, true}));
    // The toggle being replaced reports before the one that was clicked.
    EXPECT_EQ(changes, (std::vector<std::string>{"0off", "2on"}));
    changes.clear();

    Click(2); // the last one on cannot be switched off
    EXPECT_EQ(States(), (std::vector<bool>{false, false, true}));
    EXPECT_TRUE(changes.empty());

    // Leaving out the notification does not leave out the group rule: toggle 2 goes off, and it
    // stays silent too.
    toggles[1]->SetIsOnWithoutNotify(true);
    EXPECT_EQ(States(), (std::vector<bool>{false, true, false}));
    EXPECT_TRUE(changes.empty());
    // The mark follows the value.
    EXPECT_FLOAT_EQ(toggles[1]->graphic->TintColor().a, 1.0f);
    EXPECT_FLOAT_EQ(toggles[2]->graphic->TintColor().a, 0.0f);
}

TEST_F(UIToggleTest, AllowSwitchOffLetsTheLastOneGo) {
    Build(true);
    ui.scene.Frame(0.016f);
    EXPECT_EQ(States(), (std::vector<bool>{false, false, false}));
    Click(1);
    Click(1);
    EXPECT_EQ(States(), (std::vector<bool>{false, false, false}));
    EXPECT_EQ(changes, (std::vector<std::string>{"1on", "1off"}));
}

TEST_F(UIToggleTest, UngroupedAndInactiveToggles) {
    Build(false, 2);
    ui.scene.Frame(0.016f);
    toggles[1]->GetNode().SetActive(false);
    toggles[1]->SetIsOn(true); // an inactive member does not take part in the group rule
    EXPECT_EQ(States(), (std::vector<bool>{true, true}));
    toggles[1]->GetNode().SetActive(true);
    // Once out of the group, toggle 0 can be switched off although the group does not allow it.
    toggles[0]->SetGroup(nullptr);
    toggles[0]->SetIsOn(false);
    EXPECT_FALSE(toggles[0]->isOn());
    EXPECT_EQ(group->Toggles().size(), 1u);
    ui.scene.Destroy(&toggles[1]->GetNode());
    // The frame lets the destruction go through, after which the group must no longer list the
    // toggle.
    ui.scene.Frame(0.016f);
    EXPECT_TRUE(group->Toggles().empty());
}

} // namespace
