// arvella: the desktop program. Plays the game with the desktop host standing in for the
// phone's host (the asset gallery is its own program, arvella-gallery).
#include "BuildInfo.h"
#include "ClipExport.h"

#include "engine/core/FileCache.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/platform/AppOptions.h"
#include "engine/platform/SdlApp.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/render/SpriteLibrary.h"
#include "frontend/ReplayLibrary.h"
#include "frontend/SnakeAct.h"
#include "frontend/UIHome.h"
#include "match/ReplayFile.h"
#include "host/DesktopHost.h"
#include "host/DesktopHostOptions.h"
#include "host/PeloraPlatDesktop.h"
#include "scene/GameScene.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

namespace {

// One error line and false when the asset folder is missing or lacks a file the program was
// built with (the game would otherwise open on blank pictures).
bool AssetsUsable(const std::filesystem::path& assets) {
    const std::vector<std::string>& files = Arvella::BuildInfo::AssetFiles();
    const std::vector<std::string> missing = engine::SpriteLibrary::MissingAssets(assets, files);
    if (missing.empty()) return true;
    std::error_code ec;
    if (!std::filesystem::is_directory(assets, ec))
        engine::Log().error("arvella: no asset folder at {} (reinstall the game, or set ARVELLA_ASSETS to its "
                            "asset folder)",
                            assets.string());
    else
        engine::Log().error("arvella: the asset folder {} is incomplete: {} of its {} files are missing, "
                            "the first is {}",
                            assets.string(), missing.size(), files.size(), missing.front());
    return false;
}

// The game's icon: beside the assets in the source tree, in the desktop's icon theme when
// installed (the assets are then <prefix>/share/arvella).
std::filesystem::path IconFile(const std::filesystem::path& assets) {
    std::filesystem::path dir = assets.lexically_normal();
    if (dir.filename().empty()) dir = dir.parent_path(); // a trailing slash
    const std::filesystem::path share = dir.parent_path();
    for (const std::filesystem::path& f : {share / "packaging" / "arvella.svg",
                                           share / "icons" / "hicolor" / "scalable" / "apps" / "arvella.svg"}) {
        std::error_code ec;
        if (std::filesystem::is_regular_file(f, ec)) return f;
    }
    engine::Log().warn("arvella: no icon file beside {}; the window keeps the desktop's icon", assets.string());
    return {};
}

int RunGame(engine::SdlApp& app, const Pelora::DesktopHostOptions& hostOptions, const std::filesystem::path& assets,
            const std::string& replayFile) {
    engine::PreferenceStore::Open(app.DataDir());
    engine::Scene scene;
    auto host = Arvella::InstallDesktopHost(scene, hostOptions, app.DataDir(), [&app] { app.RequestQuit(0); },
                                            Arvella::UIHome::RankKey);
    // Sharing a finished match saves its last seconds as a clip, exported by this program.
    std::error_code ec;
    if (Pelora::PeloraPlatDesktop* desktop = host->Platform())
        desktop->SetClipShare({std::filesystem::read_symlink("/proc/self/exe", ec), &Arvella::ReplayLibrary::FinishedMatch});
    Arvella::GameSceneOptions options;
    options.osVersion = hostOptions.osVersion;
    options.assetDir = assets;
    options.replayDataDir = app.DataDir(); // every match is kept in its replays/
    Arvella::GameScene::Build(scene, options);
    // --replay FILE: watched once the activity is up (its creation runs at the first frame).
    bool replayAsked = !replayFile.empty();
    const int replayHook = scene.AddHook(engine::FrameHook::Render, [&replayAsked, &replayFile] {
        if (!replayAsked || !Arvella::SnakeAct::Ins()) return;
        replayAsked = false;
        Arvella::ReplayLibrary::WatchOrSay(replayFile);
    });
    const int code = app.Run(scene);
    scene.RemoveHook(replayHook);
    // Changes still held in memory get a last chance to reach the disk.
    engine::PreferenceStore::Current().Save();
    return code;
}

} // namespace

int main(int argc, char** argv) {
    // The program's own switches; the rest is the window's and the host's command line.
    std::vector<std::string> args;
    bool version = false;
    std::string replayFile, exportFile;
    double exportFrom = 0.0, exportTo = -1.0;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const bool valued = a == "--replay" || a == "--export" || a == "--from" || a == "--to";
        if (valued && (i + 1 >= argc || !*argv[i + 1])) {
            std::fprintf(stderr, "arvella: %s takes a value\n", a.c_str());
            return 2;
        }
        if (a == "--version") version = true;
        else if (a == "--replay") replayFile = argv[++i];
        else if (a == "--export") exportFile = argv[++i];
        else if (a == "--from" || a == "--to") {
            char* end = nullptr;
            const double v = std::strtod(argv[++i], &end);
            if (!end || *end || !(v >= 0.0) || v > 1e6) {
                std::fprintf(stderr, "arvella: %s takes seconds of the match\n", a.c_str());
                return 2;
            }
            (a == "--from" ? exportFrom : exportTo) = v;
        } else if (a != "--ad-no-fill") args.push_back(a);
    }
    if (!exportFile.empty() && replayFile.empty()) {
        std::fprintf(stderr, "arvella: --export needs --replay FILE\n");
        return 2;
    }
    engine::AppOptions options;
    std::string error;
    const std::string usage = engine::AppOptions::Usage("arvella") +
                              "  --version             print the version and the source revision, then quit\n"
                              "  --ad-no-fill          the desktop host has no rewarded videos to show\n"
                              "  --replay FILE         watch the replay in FILE (the data folder's replays/ keeps\n"
                              "                        the last 20 matches and the best of each mode)\n"
                              "  --export OUT.webp     with --replay: renders the match headless into a clip\n"
                              "                        (360 x 640, 15 frames a second; OUT.gif for a GIF)\n"
                              "                        instead of playing\n"
                              "  --from S --to S       the stretch of the match to export, in seconds\n";
    if (!engine::AppOptions::Parse(args, options, error)) {
        std::fprintf(stderr, "arvella: %s\n%s", error.c_str(), usage.c_str());
        return 2;
    }
    if (options.help) {
        std::printf("%s", usage.c_str());
        return 0;
    }
    if (version) {
        std::printf("arvella %s\n", Arvella::BuildInfo::Version());
        return 0;
    }
    engine::Log().info("arvella {}", Arvella::BuildInfo::Version());
    if (!replayFile.empty()) {
        Arvella::Replay replay;
        const Arvella::ReplayReadResult read = Arvella::ReplayFile::Read(replayFile, replay);
        if (!read.Ok()) {
            std::fprintf(stderr, "arvella: %s: unreadable: %s\n", replayFile.c_str(), read.reason.c_str());
            return 2;
        }
        if (!exportFile.empty()) {
            if (!AssetsUsable(engine::SpriteLibrary::ResolveAssetDir({}, ARVELLA_ASSET_DIR))) return 1;
            std::string exportError;
            if (!Arvella::ClipExport::Write(replay, exportFile, exportFrom, exportTo, std::cerr, exportError)) {
                std::fprintf(stderr, "arvella: cannot export %s: %s\n", exportFile.c_str(), exportError.c_str());
                return 1;
            }
            std::error_code ec;
            std::printf("arvella: the clip is saved as %s (%ju bytes)\n", exportFile.c_str(),
                        static_cast<uintmax_t>(std::filesystem::file_size(exportFile, ec)));
            return 0;
        }
    }
    const auto assets = engine::SpriteLibrary::ResolveAssetDir({}, ARVELLA_ASSET_DIR);
    if (!AssetsUsable(assets)) return 1;
    const Pelora::DesktopHostOptions hostOptions = Pelora::DesktopHostOptions::FromCommandLine(argc, argv);
    engine::Log().info("arvella: host OS version {}", hostOptions.osVersion);

    // Pictures and clips made at an earlier launch are read back from the cache folder.
    engine::FileCache::SetCurrent(engine::FileCache::DefaultDir());
    Arvella::GameScene::PrepareSounds(); // overlaps the window and picture start-up
    engine::SdlApp app;
    auto& library = engine::SpriteLibrary::Current();
    library.Load(assets);
    if (!app.Init(options, library, "Arvella")) {
        std::fprintf(stderr, "arvella: cannot open a window: %s (for a headless run set SDL_VIDEODRIVER=offscreen)\n",
                     app.Window().LastError().empty() ? "unknown reason" : app.Window().LastError().c_str());
        return 1;
    }
    app.SetIconFile(IconFile(assets));
    return RunGame(app, hostOptions, assets, replayFile);
}
