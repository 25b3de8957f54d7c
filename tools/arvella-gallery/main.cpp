// arvella-gallery: every picture of the game on one scrolling page, for artists.
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/platform/AppOptions.h"
#include "Gallery.h"
#include "engine/platform/SdlApp.h"
#include "engine/render/SpriteLibrary.h"

#include <cstdio>

// Parses the options, loads the library and initialises the app with it before the scene is built
// and run. Bad options exit with 2, a failed start with 1, and otherwise the run loop's result is
// the exit code.
int main(int argc, char** argv) {
    engine::AppOptions options;
    std::string error;
    if (!engine::AppOptions::Parse(argc, argv, options, error)) {
        std::fprintf(stderr, "%s\n%s", error.c_str(), engine::AppOptions::Usage("arvella-gallery").c_str());
        return 2;
    }
    if (options.help) {
        std::printf("%s", engine::AppOptions::Usage("arvella-gallery").c_str());
        return 0;
    }
    engine::SdlApp app;
    auto& library = engine::SpriteLibrary::Current();
    const auto assets = engine::SpriteLibrary::ResolveAssetDir({}, ARVELLA_ASSET_DIR);
    library.Load(assets);
    if (!app.Init(options, library, "Arvella gallery")) return 1;
    engine::Scene scene;
    gallery::GalleryView* view = gallery::BuildGallery(scene, library, assets);
    // A positive notch count becomes a negative ScrollBy, which moves back up the page: 2 notches
    // ask for -160 canvas units, before the view's clamp.
    app.onWheel = [view](float notches) { view->ScrollBy(-notches * 80.0f); };
    app.onBackUnhandled = [&app] { app.RequestQuit(0); };
    return app.Run(scene);
}
