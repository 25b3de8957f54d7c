// arvella: the desktop program. Until the game's screens are wired in, it shows the asset gallery.
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/platform/AppOptions.h"
#include "engine/platform/Gallery.h"
#include "engine/platform/SdlApp.h"
#include "engine/render/SpriteLibrary.h"

#include <cstdio>

int main(int argc, char** argv) {
    engine::AppOptions options;
    std::string error;
    if (!engine::AppOptions::Parse(argc, argv, options, error)) {
        std::fprintf(stderr, "arvella: %s\n%s", error.c_str(), engine::AppOptions::Usage("arvella").c_str());
        return 2;
    }
    if (options.help) {
        std::printf("%s", engine::AppOptions::Usage("arvella").c_str());
        return 0;
    }
    engine::Log().info("arvella: host OS version {}", options.osVersion);

    engine::SdlApp app;
    auto& library = engine::SpriteLibrary::Shared();
    const auto assets = engine::SpriteLibrary::ResolveAssetDir({}, ARVELLA_ASSET_DIR);
    library.Load(assets);
    if (!app.Init(options, library, "Arvella")) return 1;

    engine::Scene scene;
    engine::GalleryView* view = engine::BuildGallery(scene, library, assets);
    app.onWheel = [view](float notches) { view->ScrollBy(-notches * 80.0f); };
    app.onBackUnhandled = [&app] { app.RequestQuit(0); };
    return app.Run(scene);
}
