#pragma once
// The desktop host's note about a clip being saved: a small bar at the foot of the screen that
// takes no touches (the game goes on below it). It shows the export's progress while the
// second process works, then where the clip was saved (or why not) for a few seconds, and goes.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "host/ClipExportJob.h"

#include <memory>
#include <string>

namespace engine {
class Text;
}

namespace Pelora {

class ClipShareBadge : public engine::Component {
public:
    static constexpr float ResultSeconds = 5.0f;
    static constexpr const char* NodeName = "HostClip";

    // A bar on `overlay` following `job` (the badge owns it from now on).
    static ClipShareBadge* Show(engine::Node& overlay, std::unique_ptr<ClipExportJob> job);
    // A bar that says at once that no clip could be made, and why (the log line says more).
    static ClipShareBadge* ShowFailure(engine::Node& overlay, const std::string& why);

    bool Running() const { return _job && _job->Current() == ClipExportJob::State::Running; }
    const std::string& Text() const { return _text; }

    // The path as the player reads it: the home folder as "~".
    static std::string ShortPath(const std::filesystem::path& file);

    void Update() override;
    void OnDestroy() override;

private:
    static ClipShareBadge* Make(engine::Node& overlay);
    void Say(const std::string& text);

    std::unique_ptr<ClipExportJob> _job;
    engine::Handle<engine::Text> _label;
    std::string _text;
    float _resultLeft = -1.0f; // counting down once the result shows
};

} // namespace Pelora
