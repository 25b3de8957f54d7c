#include "host/DesktopHost.h"

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "framework/StorageSnake.h"
#include "host/PeloraBridge.h"
#include "host/PeloraPlatDesktop.h"

namespace Pelora {

DesktopHost::DesktopHost(engine::Scene& scene, DesktopHostOptions options, std::function<void()> quit,
                         std::string rankBoard)
    : _options(std::move(options)), _quit(std::move(quit)), _uploader(std::move(rankBoard)) {
    PeloraBridge::SetPlatformFactory([this] {
        auto plat = std::make_unique<PeloraPlatDesktop>(_options);
        plat->SetExitHandler([this] {
            if (_quit) _quit();
        });
        return plat;
    });
    scene.MakeCurrent(); // the platform opens its splash screen on the current scene
    if (!PeloraBridge::Instance) {
        // Awake asks the factory for the platform and registers the shell's host hooks.
        scene.CreateNode(PeloraBridge::NodeName)->AddComponent<PeloraBridge>();
    } else if (!PeloraBridge::Instance->plat) {
        // Made before the factory was set: it gets its desktop host now.
        PeloraBridge::Instance->SetPlatform(PeloraBridge::MakePlatform());
    } else {
        engine::Log().warn("DesktopHost: the bridge already has a host platform; it keeps it");
    }
    Arvella::StorageSnake::SetScoreUploader(&_uploader);
}

DesktopHost::~DesktopHost() {
    Arvella::StorageSnake::SetScoreUploader(nullptr);
    PeloraBridge::SetPlatformFactory(nullptr);
    // A platform still alive must not call into this object any more.
    if (PeloraPlatDesktop* plat = Platform()) plat->SetExitHandler(nullptr);
}

PeloraBridge* DesktopHost::Bridge() const { return PeloraBridge::Instance; }

PeloraPlatDesktop* DesktopHost::Platform() const {
    PeloraBridge* bridge = Bridge();
    return bridge ? dynamic_cast<PeloraPlatDesktop*>(bridge->plat.get()) : nullptr;
}

} // namespace Pelora

namespace Arvella {

std::unique_ptr<Pelora::DesktopHost> InstallDesktopHost(engine::Scene& scene, const Pelora::DesktopHostOptions& options,
                                                        const std::filesystem::path& dataDir,
                                                        std::function<void()> quit, const std::string& rankBoard) {
    Pelora::DesktopHostOptions opts = options;
    if (!dataDir.empty()) opts.dataDir = dataDir;
    return std::make_unique<Pelora::DesktopHost>(scene, std::move(opts), std::move(quit), rankBoard);
}

} // namespace Arvella
