#include "scene/GameScene.h"

#include "frontend/OnlineChest.h"

#include "arena/MapInfo.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/device/Device.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "framework/ActivityStack.h"
#include "framework/CanvasAdjustM.h"
#include "framework/GameApp.h"
#include "framework/SoundMgr.h"
#include "framework/ToastMgr.h"
#include "framework/UIButton.h"
#include "frontend/MarketDlg.h"
#include "frontend/OwnInfoDlg.h"
#include "frontend/ResAssets.h"
#include "frontend/ResSnake.h"
#include "frontend/SettingDlg.h"
#include "frontend/SignInDlg.h"
#include "frontend/SnakeAct.h"
#include "frontend/TaskDlg.h"
#include "frontend/UIHome.h"
#include "frontend/UITheme.h"
#include "frontend/UITransition.h"
#include "frontend/VideoCoinDlg.h"
#include "framework/PadNavigator.h"
#include "match/UIJoystick.h"
#include "host/PeloraBridge.h"
#include "match/SnakeGame.h"
#include "scene/DialogTemplates.h"
#include "scene/HomeLayout.h"
#include "scene/PaletteFile.h"
#include "frontend/ReplayLibrary.h"
#include "scene/MatchEndLayouts.h"
#include "scene/OwnInfoLayout.h"
#include "scene/PauseLayout.h"
#include "scene/ReplayLayout.h"
#include "scene/RewardShopLayouts.h"
#include "scene/SettingLayout.h"
#include "scene/SoundBank.h"
#include "scene/TaskLayout.h"
#include "scene/ThemeLayout.h"

#include <fmt/format.h>

#include <future>
#include <mutex>
#include <memory>
#include <string>


namespace Arvella {

namespace {

// Rendered once per process: the clips are pure functions of their note data.
// The synthesised clips take a few hundred milliseconds to render; PrepareSounds starts that
// on a worker thread so it overlaps the window and picture start-up.
std::shared_future<std::shared_ptr<const SoundBank>>& SoundsFuture() {
    static std::shared_future<std::shared_ptr<const SoundBank>> future;
    return future;
}

const SoundBank& Sounds() {
    GameScene::PrepareSounds();
    return *SoundsFuture().get();
}

std::string Two(int i) {
    return fmt::format("{:02}", i);
}

// Every sprite "<prefix>NN" the library has, from 00 up.
std::vector<const engine::Sprite*> Numbered(const std::string& prefix, int count) {
    std::vector<const engine::Sprite*> out;
    engine::SpriteLibrary& lib = engine::SpriteLibrary::Current();
    for (int i = 0; i < count; ++i) {
        const std::string name = prefix + Two(i);
        if (!lib.Has(name)) {
            engine::Log().warn("GameScene: no sprite {}", name);
            break;
        }
        out.push_back(lib.Get(name));
    }
    return out;
}

void FillCatalogue(ResSnake& res, const std::filesystem::path& assetDir) {
    res.layRevive = MatchEndLayouts::Revive;
    res.layGameOver = MatchEndLayouts::GameOver;
    res.layGameExit = MatchEndLayouts::GameExit;
    res.layLvlUp = MatchEndLayouts::LvlUp;
    res.laySetting = "DlgSetting";
    res.layOwnInfo = "DlgOwnInfo";
    res.layTask = "DlgTask";
    res.layVideoCoin = "DlgVideoCoin";
    res.layMarket = "DlgMarket";
    res.layChest = "DlgChest";
    res.laySignIn = "DlgSignIn";

    const SoundBank& bank = Sounds();
    res.sMusicHall = bank.Get(SoundBank::kMusicHall).get();
    res.sMusicRoom = bank.Get(SoundBank::kMusicRoom).get();
    res.sFoodCandy = bank.Get(SoundBank::kFoodCandy).get();
    res.sFoodBottle = bank.Get(SoundBank::kFoodBottle).get();
    res.sTransition = bank.Get(SoundBank::kTransition).get();

    res.eyes = Numbered("eyes/eye", 16);
    res.mouths = Numbered("mouths/mouth", 10);
    res.colors = ReadPaletteFile(assetDir / "palette.json");
    res.bgs.clear();
    engine::SpriteLibrary& lib = engine::SpriteLibrary::Current();
    for (int i = 0; i < 3; ++i)
        if (lib.Has("arena/bg" + std::to_string(i))) res.bgs.push_back(lib.Get("arena/bg" + std::to_string(i)));
    res.food1 = Numbered("food/set0/food", 15);
    res.food3 = Numbered("food/set1/food", 15);
    res.food2 = Numbered("food/set2/food", 15);
}

void InstallSounds() {
    SoundMgr::SetClipResolver([](std::string_view name) -> const engine::AudioClip* { return Sounds().Get(name).get(); });
    UIButton::SetClickSoundPlayer([](const engine::AudioClip& clip) { SoundMgr::SoundPlay2D(&clip, 1.0f, 1.0f); });
}

// The canvas fits the width on screens taller than the reference and the height otherwise
// (the framework's rule), and picks again whenever the screen's size changes: a window made
// narrower than a phone after start would otherwise lose both sides of every screen, and a
// window started narrow and then widened would show its screens several times too large.
class CanvasFollowsTheScreen : public AppBase::UI::CanvasAdjustM {
public:
    void Start() override { Refit(); }
    void Update() override { Refit(); }

    void Refit() {
        const glm::ivec2 screen(engine::Device::ScreenWidth(), engine::Device::ScreenHeight());
        if (screen == _fitted) return;
        _fitted = screen;
        CanvasAdjustM::Start();
    }

private:
    glm::ivec2 _fitted{0, 0};
};

} // namespace

engine::Node* GameScene::BuildCanvas(engine::Scene& scene) {
    engine::Node* root = scene.CreateNode("Canvas");
    auto* canvas = root->AddComponent<engine::Canvas>();
    canvas->sortingOrder = GameScene::CanvasSortingOrder;
    root->AddComponent<engine::CanvasScaler>();
    root->AddComponent<CanvasFollowsTheScreen>()->Refit();
    engine::RectTransform::Of(*root);
    return root;
}

GameShell GameScene::BuildShell(engine::Scene& scene) {
    GameShell s;
    s.events = scene.CreateNode("EventSystem")->AddComponent<engine::EventSystem>();
    s.app = scene.CreateNode("GameApp")->AddComponent<GameApp>();
    s.stack = scene.CreateNode("ActivityStack")->AddComponent<ActivityStack>();
    return s;
}

ResAssets* GameScene::BuildAppAssets(engine::Node& node) {
    auto* assets = node.AddComponent<ResAssets>();
    DialogTemplates::Register(node.GetScene(), *assets);
    return assets;
}

ToastMgr* GameScene::BuildToasts(engine::Node* canvas) {
    return FrontUi::Stretch(canvas, "Toasts")->AddComponent<ToastMgr>();
}

namespace {

UITransition* BuildTransition(engine::Node* canvas) {
    engine::Node* node = FrontUi::Stretch(canvas, "Transition");
    auto* image = FrontUi::Picture(node, "", glm::vec4(0.0f, 0.0f, 0.0f, 0.0f));
    image->raycastTarget = true; // nothing is pressed while the screens change
    auto* t = node->AddComponent<UITransition>();
    t->image = image;
    node->SetActive(false);
    return t;
}

// The dialogs the home screen opens.
void WireHomeDialogs(UIHome& home) {
    UIHome::Dialogs& d = home.dialogs;
    d.ownInfo = [] { OwnInfoDlg::ShowDlg(); };
    d.setting = [] { SettingDlg::ShowDlg(); };
    d.task = [] { TaskDlg::ShowDlg(); };
    d.videoCoin = [] { VideoCoinDlg::ShowDlg(); };
    d.market = [] { MarketDlg::ShowDlg(); };
    d.signIn = [] { SignInDlg::ShowDlg(); };
    d.signInCanReward = [] { return SignInDlg::CanReward(); };
}

} // namespace

void GameScene::PrepareSounds() {
    static std::once_flag once;
    std::call_once(once, [] {
        SoundsFuture() =
            std::async(std::launch::async, [] { return std::make_shared<const SoundBank>(); }).share();
    });
}

GameWorld GameScene::Build(engine::Scene& scene, const GameSceneOptions& options) {
    GameWorld w;
    scene.MakeCurrent();
    OnlineChest::ResetRun(); // a new game scene is a new launch: the chest sequence starts over
    const std::filesystem::path assetDir =
        options.assetDir.empty() ? engine::SpriteLibrary::ResolveAssetDir({}, ARVELLA_ASSET_DIR) : options.assetDir;

    // Shell, host bridge, catalogues and the other singletons.
    const GameShell shell = BuildShell(scene);
    w.events = shell.events;
    if (!Pelora::PeloraBridge::Instance) scene.CreateNode(Pelora::PeloraBridge::NodeName)->AddComponent<Pelora::PeloraBridge>();
    engine::Node* resNode = scene.CreateNode("Resources");
    resNode->SetActive(false); // filled before the catalogues wake
    ResAssets* assets = BuildAppAssets(*resNode);
    w.res = resNode->AddComponent<ResSnake>();
    assets->sMenu = Sounds().Get(SoundBank::kMenuClick).get();
    FillCatalogue(*w.res, assetDir);
    resNode->SetActive(true);
    InstallSounds();
    scene.CreateNode("SoundMgr")->AddComponent<SoundMgr>();

    MatchEndLayouts::Register(scene);
    RegisterSettingTemplate(scene);
    RegisterOwnInfoTemplate(scene);
    RegisterTaskTemplate(scene);
    RegisterRewardShopTemplates(scene);

    // The match world; the activity gives the controller its match-end screens.
    MatchSceneOptions mo;
    mo.osVersion = options.osVersion;
    mo.startNow = false;
    mo.warmPools = true;
    w.match = BuildMatchScene(scene, mo);
    if (!options.replayDataDir.empty())
        scene.CreateNode("Replays")->AddComponent<ReplayLibrary>()->Init(*w.match.game, options.replayDataDir);

    // The game's canvas: screens, dialogs, toasts and the fade, in drawing order.
    w.canvas = BuildCanvas(scene);
    shell.app->activity = w.canvas->Parent();
    w.home = HomeLayout::Build(w.canvas);
    w.theme = BuildThemeScreen(scene, w.canvas);
    if (w.theme) w.theme->SetActive(false);
    if (engine::Node* place = w.home->GetNode().Find("ChestPlace")) BuildOnlineChestWidget(scene, place);
    ReplayLayout::Build(w.canvas); // over the match, under the dialogs
    engine::Node* dialogs = FrontUi::Stretch(w.canvas, "Dialogs");
    BuildPause(w.canvas, w.match.game, [] {
        if (SnakeAct* a = SnakeAct::Ins()) a->BackHomeFromGame();
    });
    BuildToasts(w.canvas);
    // Menus with a game controller, except while a match is being steered (its touch panel
    // is what a tap in the middle of the screen reaches).
    {
        auto* nav = w.canvas->AddComponent<PadNavigator>();
        UIJoystick* stick = w.match.hud.joystick;
        SnakeGame* game = w.match.game;
        nav->suspended = [stick, game] {
            engine::EventSystem* es = engine::EventSystem::Current();
            if (!game || !game->IsPlaying() || !stick || !es) return false;
            const glm::vec2 centre(static_cast<float>(engine::Device::ScreenWidth()) * 0.5f,
                                   static_cast<float>(engine::Device::ScreenHeight()) * 0.5f);
            engine::Node* hit = es->Raycast(centre);
            return hit && (hit == &stick->GetNode() || hit->IsChildOf(&stick->GetNode()));
        };
    }
    w.transition = BuildTransition(w.canvas);

    WireHomeDialogs(*w.home);
    HomeLayout::SyncButtons(*w.home, w.theme != nullptr);

    // The activity on the canvas; its creation runs at the first frame.
    w.act = w.canvas->AddComponent<SnakeAct>();
    w.act->DlgMgr = dialogs;
    w.act->osVersion = options.osVersion;
    w.act->bg = MapInfo::Ins ? MapInfo::Ins->bg : nullptr;
    w.act->home = w.home;
    w.act->game = w.match.game;
    w.act->transition = w.transition;
    w.act->theme = w.theme ? w.theme->GetComponent<UITheme>() : nullptr;
    if (w.act->theme) w.act->theme->showVideoCoin = [] { VideoCoinDlg::ShowDlg(); };
    SnakeAct* act = w.act;
    OwnInfoDlg::SetHomeLevelSource([act]() {
        OwnInfoDlg::HomeLevel level;
        UIHome* home = act->home;
        if (home && home->lblLvl) level.text = home->lblLvl->text;
        if (home && home->lvlProgress) level.width = home->lvlProgress->GetRectTransform()->Size().x;
        return level;
    });
    OwnInfoDlg::SetNickSink([act](const std::string& nick) {
        if (act->home && act->home->lblNick) act->home->lblNick->SetText(nick);
    });
    SettingDlg::SetBackgroundSink([act](const engine::Sprite* sprite) {
        if (act->bg) act->bg->sprite = sprite;
    });
    return w;
}

} // namespace Arvella
