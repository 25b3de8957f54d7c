#pragma once
// The whole game as a node tree, built once at start-up: the application shell and the
// activity stack, the resource catalogues filled from the sprite library, the palette and
// the synthesised sounds, the sound manager, the match world (arena, grid, pools, camera,
// population, controller, HUD), the game's canvas with the home screen, the theme screen,
// the dialog layer, the toasts and the screen fade, and the activity that wires them.
//
// The host bridge is expected to exist already (the desktop program installs its host
// first; tests install a scripted one); without one a bridge without a platform is made.
// The activity runs its creation at the first frame.
#include "scene/MatchScene.h"

#include <filesystem>

namespace engine {
class EventSystem;
class Node;
class Scene;
} // namespace engine

namespace Arvella {

class ActivityStack;
class GameApp;
class ResAssets;
class ResSnake;
class SnakeAct;
class ToastMgr;
class UIHome;
class UITransition;

struct GameSceneOptions {
    int osVersion = 34;
    // Where palette.json lives; empty: the compiled-in asset folder.
    std::filesystem::path assetDir;
    // The data folder whose replays/ keeps every match played; empty: matches are not kept.
    std::filesystem::path replayDataDir;
};

// The shell every scene of the game starts from (the tests' scenes too).
struct GameShell {
    engine::EventSystem* events = nullptr;
    GameApp* app = nullptr;
    ActivityStack* stack = nullptr;
};

struct GameWorld {
    SnakeAct* act = nullptr;
    UIHome* home = nullptr;
    UITransition* transition = nullptr;
    engine::Node* canvas = nullptr;
    engine::Node* theme = nullptr; // nullptr when the build has no theme screen
    engine::EventSystem* events = nullptr;
    ResSnake* res = nullptr;
    MatchWorld match;
};

class GameScene {
public:
    GameScene() = delete;

    static constexpr int CanvasSortingOrder = 10; // above the match HUD

    static GameWorld Build(engine::Scene& scene, const GameSceneOptions& options = {});

    // The pieces Build is made of, for scenes that need only part of the game.
    // The event system, the application shell and the activity stack.
    static GameShell BuildShell(engine::Scene& scene);
    // The application-wide assets on `node`: the toast and dialog-wrapper templates (Build
    // gives them the menu click from the sound bank).
    static ResAssets* BuildAppAssets(engine::Node& node);
    // The game's canvas, drawn above the match HUD and fitted to the screen's aspect ratio.
    static engine::Node* BuildCanvas(engine::Scene& scene);
    // The toast layer, stretched over `canvas`.
    static ToastMgr* BuildToasts(engine::Node* canvas);
    // Starts rendering the music and sounds in the background (Build waits for them).
    static void PrepareSounds();
};

} // namespace Arvella
