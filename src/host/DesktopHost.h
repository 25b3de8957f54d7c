#pragma once
// Puts the desktop host in place of the Android host: every bridge made from now on gets a
// PeloraPlatDesktop, the program's scene gets the bridge node the host answers to, the
// profile's new best scores go to the local leaderboard, and AppGameExit ends the program.
// The returned object undoes all of it when it goes (keep it alive while the scene runs).
#include "host/DesktopHostOptions.h"
#include "host/PeloraScoreUploader.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace engine {
class Scene;
}

namespace Pelora {

class PeloraBridge;
class PeloraPlatDesktop;

class DesktopHost {
public:
    DesktopHost(engine::Scene& scene, DesktopHostOptions options, std::function<void()> quit, std::string rankBoard);
    ~DesktopHost();
    DesktopHost(const DesktopHost&) = delete;
    DesktopHost& operator=(const DesktopHost&) = delete;

    // The bridge on the scene and its desktop platform (nullptr once the bridge is gone).
    PeloraBridge* Bridge() const;
    PeloraPlatDesktop* Platform() const;
    const DesktopHostOptions& Options() const { return _options; }
    const std::string& RankBoard() const { return _uploader.Board(); }

private:
    DesktopHostOptions _options;
    std::function<void()> _quit;
    PeloraScoreUploader _uploader;
};

} // namespace Pelora

namespace Arvella {

// The one call the desktop program makes before its first frame. `dataDir` is where the
// leaderboard file goes (it replaces options.dataDir when not empty); `quit` ends the main
// loop and is run by AppGameExit; `rankBoard` is the leaderboard the game uploads best
// scores to (the home screen's board). Makes `scene` current, so the splash screen shows
// from the first frame until the game closes it.
std::unique_ptr<Pelora::DesktopHost> InstallDesktopHost(engine::Scene& scene, const Pelora::DesktopHostOptions& options,
                                                        const std::filesystem::path& dataDir,
                                                        std::function<void()> quit, const std::string& rankBoard);

} // namespace Arvella
