/*
 * Builds the match screen's overlay once per call and registers the small templates that are
 * created during play. The overlay's root stays inactive here; the caller receives pointers to the
 * parts it has to drive, shows the root and connects the back button. Children are made from back
 * to front, beginning with an invisible touch panel that feeds the joystick. Images and labels
 * above it mostly ignore touches so that steering works through them, with the back button as the
 * exception. Several positions are worked out from a neighbour's size, so related numbers have to
 * change together.
 */
#include "scene/MatchHud.h"

#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "framework/UIAtlas.h"
#include "match/BotProgress.h"
#include "match/MinMap.h"
#include "match/SnakeDebug.h"
#include "match/SnakeGameUiFlyScore.h"
#include "match/SnakeTopPlayers.h"
#include "match/UIJoystick.h"
#include "scene/LayoutKit.h"

namespace Arvella {

namespace {

using namespace LayoutKit;

// The HUD's labels: outlined in translucent black to read over the arena.
engine::Text* HudText(engine::Node& node, const TextOptions& options) {
    return Outlined(AddText(node, "", options), glm::vec4(0.0f, 0.0f, 0.0f, 0.75f));
}

void ScoreLabel(engine::Node& root, glm::vec4 colour, float size) {
    Place(root, {0.5f, 0.5f}, {200.0f, 60.0f});
    // A score floating over the arena must not catch the steering finger, so touches pass through
    // the whole group.
    root.AddComponent<engine::CanvasGroup>()->blocksRaycasts = false;
    engine::Text* t = HudText(root, {.size = size, .bold = true});
    t->color = colour;
}

} // namespace

const std::vector<std::string>& MatchHud::Keys() {
    // These names must match the ones registered in RegisterTemplates; a template added there
    // needs its key here as well. The list is built on the first call and lives until the program
    // ends, so the returned reference stays valid.
    static const std::vector<std::string> keys{MinMap::DotKey, "ScoreY", "ScoreB", "BottleMin"};
    return keys;
}

void MatchHud::RegisterTemplates(engine::Scene& scene) {
    scene.RegisterTemplate(MinMap::DotKey, [](engine::Node& root) {
        Place(root, {0.5f, 0.5f}, {8.0f, 8.0f});
        AddImage(root, "ui/minimap_dot");
    });
    scene.RegisterTemplate("ScoreY", [](engine::Node& root) { ScoreLabel(root, {1.0f, 0.85f, 0.1f, 1.0f}, 44.0f); });
    scene.RegisterTemplate("ScoreB", [](engine::Node& root) { ScoreLabel(root, {0.45f, 0.85f, 1.0f, 1.0f}, 34.0f); });
    // The builder keeps a reference to the scene it is registered with, so it must not run after
    // that scene is gone.
    scene.RegisterTemplate("BottleMin", [&scene](engine::Node& root) {
        Place(root, {0.5f, 0.5f}, {96.0f, 96.0f});
        AddImage(root, "ui/timer_ring_bg");
        auto* ring = root.AddComponent<BotProgress>();
        engine::Node* progress = scene.CreateNode("Progress", &root);
        Place(*progress, {0.5f, 0.5f}, {96.0f, 96.0f});
        ring->progress = AddImage(*progress, "ui/timer_ring");
        // AddImage has already set the type to Simple, so the change to Filled must follow it for
        // the ring to show partial progress.
        ring->progress->type = engine::ImageType::Filled;
        ring->progress->fillMethod = engine::FillMethod::Radial360;
        ring->progress->color = {0.35f, 1.0f, 0.55f, 1.0f};
        engine::Node* ico = scene.CreateNode("Ico", &root);
        // The icon's box has a diagonal of 90 (54 by 72), so even its corners stay inside the 96
        // unit ring.
        Place(*ico, {0.5f, 0.5f}, {54.0f, 72.0f});
        ring->ico = AddImage(*ico, "bottles/BotMagnetic");
        ring->ico->preserveAspect = true;
    });
}

MatchHudParts MatchHud::Build(engine::Scene& scene, bool debugLabels) {
    MatchHudParts hud;
    engine::Node* root = scene.CreateNode("MatchHud");
    root->SetActive(false);
    hud.root = root;
    auto* canvas = root->AddComponent<engine::Canvas>();
    canvas->sortingOrder = 10;
    root->AddComponent<engine::CanvasScaler>()->matchWidthOrHeight = 0.5f;
    // The result is dropped because the call is made for its effect: it gives the root the
    // rectangle its children are anchored to.
    engine::RectTransform::Of(*root);

    // Touch panel over the whole screen, below everything else.
    engine::Node* panel = scene.CreateNode("Touch", root);
    engine::RectTransform::Of(*panel)->StretchToParent();
    auto* panelImage = panel->AddComponent<engine::Image>();
    // Fully transparent yet still a touch target: the panel draws nothing but receives the touches
    // that nothing above it takes.
    panelImage->color = glm::vec4(0.0f);
    panelImage->raycastTarget = true;
    engine::Node* ring = scene.CreateNode("JoystickRing", panel);
    Place(*ring, {0.5f, 0.5f}, {256.0f, 256.0f});
    engine::Image* circle = AddImage(*ring, "ui/joystick_ring");
    circle->color = {1.0f, 1.0f, 1.0f, 0.8f};
    // The arrow and the knob are children of the ring, so they move and hide with it. At 320 the
    // arrow's picture reaches 32 units past the 256 ring on each side. The speed mark hangs on the
    // panel instead and is switched separately.
    engine::Node* arrow = scene.CreateNode("Arrow", ring);
    Place(*arrow, {0.5f, 0.5f}, {320.0f, 320.0f});
    AddImage(*arrow, "ui/joystick_arrow");
    engine::Node* knobNode = scene.CreateNode("Knob", ring);
    Place(*knobNode, {0.5f, 0.5f}, {110.0f, 110.0f});
    engine::Image* knob = AddImage(*knobNode, "ui/joystick_knob");
    engine::Node* speedNode = scene.CreateNode("SpeedMark", panel);
    Place(*speedNode, {0.5f, 0.5f}, {150.0f, 150.0f});
    engine::Image* speeder = AddImage(*speedNode, "ui/speed_mark");
    auto* joystick = panel->AddComponent<UIJoystick>();
    joystick->circle = circle;
    joystick->knob = knob;
    joystick->speeder = speeder;
    joystick->leader = arrow;
    ring->SetActive(false);
    speedNode->SetActive(false);
    hud.joystick = joystick;

    // Floating scores, a little above the screen centre where the head is drawn.
    engine::Node* fly = scene.CreateNode("FlyScore", root);
    Place(*fly, {0.5f, 0.5f}, {10.0f, 10.0f}, {-50.0f, 40.0f});
    hud.flyScore = fly->AddComponent<SnakeGameUiFlyScore>();

    // Leaderboard: ten lines in the top-right corner.
    engine::Node* board = scene.CreateNode("TopPlayers", root);
    Place(*board, {1.0f, 1.0f}, {330.0f, 340.0f}, {-16.0f, -16.0f}); // anchored by its top-right corner
    auto* boardBg = AddImage(*board, "ui/panel_dark");
    boardBg->type = engine::ImageType::Sliced;
    boardBg->color = {1.0f, 1.0f, 1.0f, 0.55f};
    auto* top = board->AddComponent<SnakeTopPlayers>();
    for (int i = 0; i < SnakeTopPlayers::Shown; ++i) {
        engine::Node* line = scene.CreateNode("Line" + std::to_string(i), board);
        Place(*line, {0.5f, 1.0f}, {300.0f, 30.0f}, {0.0f, -25.0f - 30.0f * static_cast<float>(i)});
        engine::Text* name = HudText(*line, {.size = 22.0f, .align = engine::TextAnchor::MiddleLeft});
        engine::Node* scoreNode = scene.CreateNode("Score", line);
        // The score covers the same rectangle as the name, one aligned right and the other left.
        // Only the name's label goes into the rank list; the score stays a child of that label's
        // node, called "Score".
        engine::RectTransform::Of(*scoreNode)->StretchToParent();
        HudText(*scoreNode, {.size = 22.0f, .align = engine::TextAnchor::MiddleRight});
        top->rank.push_back(name);
    }
    // Has to wait until the loop has filled the rank list; any earlier and it would find lines
    // missing.
    top->TopReset();
    hud.topPlayers = top;

    // Minimap in the bottom-right corner; dots are its children.
    engine::Node* mapNode = scene.CreateNode("MinMap", root);
    Place(*mapNode, {1.0f, 0.0f}, {200.0f, 200.0f}, {-20.0f, 20.0f});
    engine::RectTransform::Of(*mapNode)->pivot = {0.5f, 0.5f}; // dots are placed from the centre
    // Moving the pivot to the centre would shift the map, so the position is restated: the 20 unit
    // margin plus half of 200 gives 120 on both axes, the same rectangle as before.
    engine::RectTransform::Of(*mapNode)->anchoredPosition = {-120.0f, 120.0f};
    AddImage(*mapNode, "ui/minimap")->color = {1.0f, 1.0f, 1.0f, 0.85f};
    hud.minMap = mapNode->AddComponent<MinMap>();
    engine::Node* mapBorder = scene.CreateNode("Border", mapNode);
    AddImage(*mapBorder, "ui/minimap_border");
    hud.minMap->border = engine::RectTransform::Of(*mapBorder);

    // The Timing clock right under the leaderboard, centred on it: stacked in one column,
    // the two never meet, whatever the screen's width.
    engine::Node* clock = scene.CreateNode("Timing", root);
    // The 330, 340 and 16 repeat the leaderboard's width, height and margin. The right edge lands
    // at -16 - 65 = -81, so both centres are at -181, and the clock's top is 12 below the board.
    // Changing the board's rectangle means changing these too.
    Place(*clock, {1.0f, 1.0f}, {200.0f, 64.0f}, {-16.0f - (330.0f - 200.0f) / 2.0f, -16.0f - 340.0f - 12.0f});
    auto* atlas = clock->AddComponent<UIAtlas>();
    engine::Image* clockBg = AddImage(*clock, "ui/panel_dark");
    clockBg->type = engine::ImageType::Sliced;
    clockBg->color = {1.0f, 1.0f, 1.0f, 0.6f};
    atlas->bg = clockBg;
    // The icon at the left end, the digits beside it in the rest (`Place` puts the icon's
    // left edge at its position); they shrink rather than run into the icon.
    engine::Node* clockIcon = scene.CreateNode("Icon", clock);
    Place(*clockIcon, {0.0f, 0.5f}, {44.0f, 44.0f}, {14.0f, 0.0f});
    atlas->icon = AddImage(*clockIcon, "ui/icons/play_timing");
    engine::Node* clockLabel = scene.CreateNode("Label", clock);
    // The digits span 62 to 190 of the clock's 200 units, since their centre is at 100 + 26. The
    // icon ends at 58, which leaves a gap of 4.
    Place(*clockLabel, {0.5f, 0.5f}, {128.0f, 60.0f}, {26.0f, 0.0f});
    engine::Text* clockText = HudText(*clockLabel, {.size = 34.0f, .bold = true});
    clockText->shrinkToFit = true;
    clockText->text = "07:00";
    atlas->label = clockText;
    clock->SetActive(false);
    hud.timing = atlas;

    // The power-up rings, in a row below the back button.
    engine::Node* bottles = scene.CreateNode("Bottles", root);
    // Only a small origin for the rings. A 96 unit ring centred on it would have its top at -175 +
    // 48 = -127, clear of the back button's lower edge at -108.
    Place(*bottles, {0.0f, 1.0f}, {10.0f, 10.0f}, {70.0f, -170.0f});
    hud.bottles = bottles;

    // Back button in the top-left corner.
    engine::Node* back = scene.CreateNode("BtnBack", root);
    Place(*back, {0.0f, 1.0f}, {88.0f, 88.0f}, {20.0f, -20.0f});
    // Images ignore touches by default, so the option is needed here; without it a tap would fall
    // through to the steering panel.
    AddImage(*back, "ui/icons/back", {.raycast = true});
    hud.back = back->AddComponent<engine::Button>();

    if (debugLabels) {
        engine::Node* dbg = scene.CreateNode("Debug", root);
        Place(*dbg, {0.0f, 0.5f}, {320.0f, 140.0f}, {16.0f, -200.0f});
        auto* debug = dbg->AddComponent<SnakeDebug>();
        // Addresses of the component's label pointers, so the loop can fill each field in turn.
        // The loop's count has to match this array, and the array's order is the order of the
        // lines from top to bottom.
        engine::Text** labels[] = {&debug->snakeFoods, &debug->snakeScale, &debug->snakeSpace, &debug->foodScale};
        for (int i = 0; i < 4; ++i) {
            engine::Node* l = scene.CreateNode("Debug" + std::to_string(i), dbg);
            Place(*l, {0.0f, 1.0f}, {320.0f, 30.0f}, {0.0f, -32.0f * static_cast<float>(i)});
            *labels[i] = HudText(*l, {.size = 20.0f, .align = engine::TextAnchor::MiddleLeft});
        }
        hud.debug = debug;
    }
    return hud;
}

} // namespace Arvella
