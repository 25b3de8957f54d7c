/*
 * Checks the button's click sound and child tinting, then the smaller widgets: a labelled atlas,
 * an open/close image, the text helper and the hole image. The button tests send pointer events
 * through a headless UI scene to the canvas centre, where the button lies. Sounds are not played
 * but recorded by a replacement player. That player and the app's assets are static state, so the
 * fixture installs both for each test and removes them afterwards.
 */
#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"
#include "engine/ui/Text.h"
#include "engine/ui/UITestScene.h"
#include "framework/ExtendUI.h"
#include "framework/GameAppBase.h"
#include "framework/IAppAssets.h"
#include "framework/ToggleImage.h"
#include "framework/UIAtlas.h"
#include "framework/UIButton.h"
#include "framework/UIHoleImage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;
using Arvella::UIButton;
using uitest::UIScene;

namespace {

// The shell's assets with only a click.
struct ClickOnly : Arvella::IAppAssets {
    // Borrowed, not owned: the fixture points it at its own clip.
    const AudioClip* click = nullptr;
    std::string none;
    const std::string& DialogTemplate() const override { return none; }
    const std::string& ToastTemplate() const override { return none; }
    const AudioClip* ClickSound() const override { return click; }
};

struct UIButtonTest : ::testing::Test {
    UIScene ui;
    ClickOnly assets;
    // The two clips are told apart by name, which is what the replacement player records.
    AudioClip menuClick{"menu", AudioClip::kSampleRate, 2, std::vector<int16_t>(8, 100), false};
    AudioClip ownClick{"own", AudioClip::kSampleRate, 2, std::vector<int16_t>(8, 200), false};
    std::vector<std::string> played;
    // Filled in step with played, so a test can tell whether the button had already changed state
    // when its sound started.
    std::vector<SelectionState> stateWhenPlayed;
    Node* node = nullptr;
    UIButton* button = nullptr;
    Text* label = nullptr;
    Image* childImage = nullptr;
    Image* hiddenImage = nullptr;

    // Builds a button with a label, a visible icon and an inactive icon, so one press can show
    // which children are tinted. The button has no clip of its own, so it falls back to the menu
    // click from the assets.
    UIButtonTest() {
        node = ui.Box("Btn", ui.canvasNode, {0, 0}, {200, 100});
        label = ui.Box("Label", node, {0, 0}, {150, 40}, false)->AddComponent<Text>();
        childImage = ui.Box("Icon", node, {60, 0}, {40, 40})->GetComponent<Image>();
        Node* hidden = ui.Box("Hidden", node, {-60, 0}, {40, 40});
        hiddenImage = hidden->GetComponent<Image>();
        hidden->SetActive(false);
        button = node->AddComponent<UIButton>();
        button->label = label;
        assets.click = &menuClick;
        Arvella::GameAppBase::SetAssets(&assets);
        // The callback captures this and reads button, so it must not outlive the fixture.
        UIButton::SetClickSoundPlayer([this](const AudioClip& clip) {
            played.push_back(clip.Name());
            stateWhenPlayed.push_back(button->CurrentState());
        });
    }
    // Clears both static hooks before the members go, since they refer to assets and to this
    // fixture.
    ~UIButtonTest() override {
        Arvella::GameAppBase::SetAssets(nullptr);
        UIButton::SetClickSoundPlayer(nullptr);
    }
};

TEST_F(UIButtonTest, ClickSoundPlaysOnPointerDownAfterThePress) {
    ui.Down(0, {0, 0});
    EXPECT_EQ(played, (std::vector<std::string>{"menu"}));
    // Pressed, not an earlier state, proves that the press is handled before the sound starts.
    EXPECT_EQ(stateWhenPlayed, (std::vector<SelectionState>{SelectionState::Pressed}));
    ui.Up(0, {0, 0});
    EXPECT_EQ(played.size(), 1u); // nothing on release

    // A clip set on the button takes precedence over the shared menu click.
    button->clip = &ownClick;
    ui.Down(0, {0, 0});
    ui.Up(0, {0, 0});
    EXPECT_EQ(played.back(), "own");

    // The switch silences both routes, the pointer press and the direct SoundPlay call.
    button->isSound = false;
    played.clear();
    ui.Down(0, {0, 0});
    button->SoundPlay();
    EXPECT_TRUE(played.empty());
}

// The button has no clip and the assets are gone, so there is nothing to fall back on. The player
// must not be called at all.
TEST_F(UIButtonTest, MissingMenuClickIsLoggedNotPlayed) {
    Arvella::GameAppBase::SetAssets(nullptr);
    LogCapture log;
    button->SoundPlay();
    EXPECT_TRUE(played.empty());
    EXPECT_TRUE(log.Contains("no click sound"));
}

TEST_F(UIButtonTest, ChildGraphicsTakeTheStateColour) {
    button->colors.pressedColor = {0.5f, 0.4f, 0.3f, 0.8f};
    // The multiplier is 2 so that a tint of twice pressedColor would show up as a mismatch below.
    button->colors.colorMultiplier = 2.0f; // not applied to the children
    ui.Down(0, {0, 0});
    EXPECT_EQ(label->TargetTintColor(), button->colors.pressedColor);
    EXPECT_EQ(childImage->TargetTintColor(), button->colors.pressedColor);
    EXPECT_EQ(node->GetComponent<Image>()->TargetTintColor(), button->colors.pressedColor);
    EXPECT_EQ(hiddenImage->TargetTintColor(), glm::vec4(1.0f)); // inactive: left alone

    // The fade ignores the time scale.
    Time::SetTimeScale(0.0f);
    // Half the fade takes alpha from 1 halfway to 0.8, which is 0.9. With the time scale at 0, a
    // fade that used scaled time would still be at 1.
    ui.scene.Frame(button->colors.fadeDuration * 0.5f);
    EXPECT_NEAR(childImage->TintColor().a, 0.9f, 1e-3f);
    // The time scale is global, so it goes back to 1 before the release and for later tests.
    Time::SetTimeScale(1.0f);
    ui.Up(0, {0, 0});
    // The press also selected the button, so letting go leads to the selected colour and not the
    // normal one.
    EXPECT_EQ(childImage->TargetTintColor(), button->colors.selectedColor);
}

TEST_F(UIButtonTest, ItemsNarrowTheTintAndSettingsSwitchItOff) {
    struct Case {
        const char* what;
        bool colorChild;
        SelectableTransition transition;
        bool useItems;
        bool labelTinted, iconTinted;
    };
    // With items listed, only those are tinted, so the label drops out while the icon stays.
    // Either turning colorChild off or having no colour transition leaves both untouched.
    const Case cases[] = {
        {"items only", true, SelectableTransition::ColorTint, true, false, true},
        {"colorChild off", false, SelectableTransition::ColorTint, false, false, false},
        {"no colour transition", true, SelectableTransition::None, false, false, false},
    };
    for (const Case& c : cases) {
        UIScene scene;
        Node* n = scene.Box("Btn", scene.canvasNode, {0, 0}, {200, 100});
        Text* text = scene.Box("Label", n, {0, 0}, {150, 40}, false)->AddComponent<Text>();
        Image* icon = scene.Box("Icon", n, {60, 0}, {40, 40})->GetComponent<Image>();
        auto* b = n->AddComponent<UIButton>();
        // The fixture's sound player is still installed and records the fixture's button, so this
        // one stays silent.
        b->isSound = false;
        b->colorChild = c.colorChild;
        b->transition = c.transition;
        if (c.useItems) b->items.push_back(icon);
        scene.Down(0, {0, 0});
        // Comparing the match with the expected flag lets one line check both tinted and untinted
        // rows.
        EXPECT_EQ(text->TargetTintColor() == b->colors.pressedColor, c.labelTinted) << c.what;
        EXPECT_EQ(icon->TargetTintColor() == b->colors.pressedColor, c.iconTinted) << c.what;
    }
}

TEST_F(UIButtonTest, SetTextChangesTheLabel) {
    button->SetText("Play");
    EXPECT_EQ(label->text, "Play");
    // With the reference emptied, SetText must do nothing: no crash, and the old label keeps its
    // text.
    button->label.Reset();
    button->SetText("Ignored");
    EXPECT_EQ(label->text, "Play");
}

TEST(WidgetTest, AtlasToggleImageAndExtendUI) {
    UIScene ui;
    Node* n = ui.Box("Atlas", ui.canvasNode, {0, 0}, {100, 40});
    auto* atlas = n->AddComponent<Arvella::UIAtlas>();
    // No label is assigned yet, so this call only has to return without harm.
    atlas->SetText("no label yet");
    auto* text = ui.Box("Label", n, {0, 0}, {100, 40}, false)->AddComponent<Text>();
    atlas->label = text;
    atlas->SetText("1,000");
    EXPECT_EQ(text->text, "1,000");

    Sprite open{"open", nullptr, {0, 0, 10, 10}, {0.5f, 0.5f}, {0, 0, 0, 0}, 100.0f};
    Sprite close{"close", nullptr, {0, 0, 10, 10}, {0.5f, 0.5f}, {0, 0, 0, 0}, 100.0f};
    Node* t = ui.Box("Switch", ui.canvasNode, {0, 0}, {40, 40});
    auto* toggle = t->AddComponent<Arvella::ToggleImage>();
    toggle->open = &open;
    toggle->close = &close;
    toggle->SetOpen(true);
    EXPECT_EQ(t->GetComponent<Image>()->sprite, &open);
    toggle->SetOpen(false);
    EXPECT_EQ(t->GetComponent<Image>()->sprite, &close);
    // The test does not assign img, so the toggle must have found the image on its own node.
    EXPECT_EQ(toggle->img.Get(), t->GetComponent<Image>());

    Node* bare = ui.scene.CreateNode("Bare", ui.canvasNode);
    // Starts before both failing calls, the toggle without an image and the null text, so that it
    // catches the line from each.
    LogCapture log;
    bare->AddComponent<Arvella::ToggleImage>()->SetOpen(true);
    EXPECT_TRUE(log.Contains("no image"));

    Arvella::ExtendUI::SetText(text, "42");
    EXPECT_EQ(text->text, "42");
    Arvella::ExtendUI::SetText(nullptr, "lost");
    EXPECT_TRUE(log.Contains("ExtendUI.SetText"));

    auto* hole = n->AddComponent<Arvella::UIHoleImage>();
    hole->ico = n->GetComponent<Image>();
    EXPECT_EQ(hole->ico.Get(), n->GetComponent<Image>());
    EXPECT_FALSE(hole->mask);
}

} // namespace
