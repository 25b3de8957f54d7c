/*
 * Shows a bar that follows a clip export and then its result. Show or ShowFailure obtains the bar
 * from Make, and Update carries it on frame by frame. While _resultLeft is negative, Update polls
 * the job; once a result is shown, it counts _resultLeft down and destroys the node when it falls
 * below zero. The badge owns the job, so replacing or dropping it ends an export still running.
 */
#include "host/ClipShareBadge.h"

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "host/HostUi.h"

#include <cstdlib>
#include <fmt/format.h>

namespace Pelora {

std::string ClipShareBadge::ShortPath(const std::filesystem::path& file) {
    const std::string path = file.string();
    const char* home = std::getenv("HOME");
    if (!home || !*home) return path;
    std::string prefix(home);
    // The slash makes the match end at a folder name. With HOME=/home/me, "/home/me/clips/a.mp4"
    // becomes "~/clips/a.mp4", while "/home/me2/a.mp4" stays as it is.
    if (!prefix.ends_with('/')) prefix += '/';
    return path.starts_with(prefix) ? "~/" + path.substr(prefix.size()) : path;
}

ClipShareBadge* ClipShareBadge::Make(engine::Node& overlay) {
    // One bar at a time: a bar still showing a result says the new one.
    if (engine::Node* old = overlay.FindChild(NodeName); old && !old->IsDestroyed())
        if (auto* badge = old->GetComponent<ClipShareBadge>()) {
            // Resetting the job stops an export still running and waits for it. The negative time
            // ends any countdown, so the reused bar is not destroyed under its new text.
            badge->_job.reset();
            badge->_resultLeft = -1.0f;
            return badge;
        }
    engine::Node* bar = HostUi::Rect(&overlay, NodeName, {0.5f, 0.0f}, {680.0f, 80.0f}, {0.0f, 70.0f});
    HostUi::Picture(bar, "ui/panel_dark", glm::vec4(1.0f, 1.0f, 1.0f, 0.92f))->raycastTarget = false;
    engine::Node* text = HostUi::Rect(bar, "Label", {0.5f, 0.5f}, {640.0f, 70.0f});
    auto* badge = bar->AddComponent<ClipShareBadge>();
    badge->_label = HostUi::Label(text, "", 26.0f, HostColors::White, true);
    return badge;
}

// The job must not be null: without one, Update has nothing to poll and the bar would stay.
ClipShareBadge* ClipShareBadge::Show(engine::Node& overlay, std::unique_ptr<ClipExportJob> job) {
    ClipShareBadge* badge = Make(overlay);
    badge->_job = std::move(job);
    badge->Say("Saving the clip...");
    return badge;
}

// The reason goes to the log; the bar itself shows a fixed sentence. With no job to follow, the
// countdown starts here.
ClipShareBadge* ClipShareBadge::ShowFailure(engine::Node& overlay, const std::string& why) {
    engine::Log().error("Desktop host: no clip is saved: {}", why);
    ClipShareBadge* badge = Make(overlay);
    badge->Say("The clip could not be saved.");
    badge->_resultLeft = ResultSeconds;
    return badge;
}

void ClipShareBadge::Say(const std::string& text) {
    _text = text;
    // The label is held by a handle and may be gone; _text keeps the words for Text() either way.
    if (auto* label = _label.Get()) label->text = text;
}

void ClipShareBadge::Update() {
    if (_resultLeft >= 0.0f) {
        // Unscaled time lets the result run out even while game time is slowed or stopped.
        _resultLeft -= engine::Time::UnscaledDeltaTime();
        if (_resultLeft < 0.0f) GetNode().GetScene().Destroy(&GetNode());
        return;
    }
    if (!_job) return;
    switch (_job->Poll()) {
    case ClipExportJob::State::Running:
        // No percentage until the total is known, which also avoids dividing by zero. The division
        // rounds down: frame 37 of 240 gives 3700 / 240, shown as 15%.
        if (_job->Frames() > 0)
            Say(fmt::format("Saving the clip... {}%", _job->Frame() * 100 / _job->Frames()));
        return;
    case ClipExportJob::State::Done:
        engine::Log().info("Desktop host: the clip is saved as {}", _job->Out().string());
        Say("Clip saved: " + ShortPath(_job->Out()));
        break;
    case ClipExportJob::State::Failed:
        engine::Log().error("Desktop host: the clip {} could not be saved: {}", _job->Out().string(), _job->Error());
        Say("The clip could not be saved.");
        break;
    }
    // Reached once per job, after Done or Failed; from the next frame on, the countdown branch
    // returns before the job is polled again, so the result is logged once.
    _resultLeft = ResultSeconds;
}

void ClipShareBadge::OnDestroy() { _job.reset(); }

} // namespace Pelora
