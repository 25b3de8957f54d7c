// arvella: the desktop program. Plays the game with the desktop host standing in for the
// phone's host; --gallery shows the asset gallery instead.
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/platform/AppOptions.h"
#include "engine/platform/Gallery.h"
#include "engine/platform/SdlApp.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/render/SpriteLibrary.h"
#include "frontend/UIHome.h"
#include "host/DesktopHost.h"
#include "host/DesktopHostOptions.h"
#include "scene/GameScene.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

int RunGallery(engine::SdlApp& app, engine::SpriteLibrary& library, const std::filesystem::path& assets) {
    engine::Scene scene;
    engine::GalleryView* view = engine::BuildGallery(scene, library, assets);
    app.onWheel = [view](float notches) { view->ScrollBy(-notches * 80.0f); };
    app.onBackUnhandled = [&app] { app.RequestQuit(0); };
    return app.Run(scene);
}

int RunGame(engine::SdlApp& app, const Pelora::DesktopHostOptions& hostOptions, const std::filesystem::path& assets) {
    engine::PreferenceStore::Open(app.DataDir());
    engine::Scene scene;
    auto host = Arvella::InstallDesktopHost(scene, hostOptions, app.DataDir(), [&app] { app.RequestQuit(0); },
                                            Arvella::UIHome::RankKey);
    Arvella::GameSceneOptions options;
    options.osVersion = hostOptions.osVersion;
    options.assetDir = assets;
    Arvella::GameScene::Build(scene, options);
    const int status = app.Run(scene);
    // Changes still held in memory get a last chance to reach the disk.
    engine::PreferenceStore::Current().Save();
    return status;
}

} // namespace

int main(int argc, char** argv) {
    // The program's own switches; the rest is the window's and the host's command line.
    std::vector<std::string> args;
    bool gallery = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--gallery") gallery = true;
        else if (a != "--ad-no-fill") args.push_back(a);
    }
    engine::AppOptions options;
    std::string error;
    const std::string usage = engine::AppOptions::Usage("arvella") +
                              "  --gallery             show the asset gallery instead of the game\n"
                              "  --ad-no-fill          the desktop host has no rewarded videos to show\n";
    if (!engine::AppOptions::Parse(args, options, error)) {
        std::fprintf(stderr, "arvella: %s\n%s", error.c_str(), usage.c_str());
        return 2;
    }
    if (options.help) {
        std::printf("%s", usage.c_str());
        return 0;
    }
    const Pelora::DesktopHostOptions hostOptions = Pelora::DesktopHostOptions::FromCommandLine(argc, argv);
    engine::Log().info("arvella: host OS version {}", hostOptions.osVersion);

    if (!gallery) Arvella::GameScene::PrepareSounds(); // overlaps the window and picture start-up
    engine::SdlApp app;
    auto& library = engine::SpriteLibrary::Shared();
    const auto assets = engine::SpriteLibrary::ResolveAssetDir({}, ARVELLA_ASSET_DIR);
    library.Load(assets);
    if (!app.Init(options, library, "Arvella")) {
        std::fprintf(stderr, "arvella: cannot open a window: %s (for a headless run set SDL_VIDEODRIVER=offscreen)\n",
                     app.Window().LastError().empty() ? "unknown reason" : app.Window().LastError().c_str());
        return 1;
    }
    return gallery ? RunGallery(app, library, assets) : RunGame(app, hostOptions, assets);
}
