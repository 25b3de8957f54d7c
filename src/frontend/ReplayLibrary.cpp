/*
 * Records matches, saves them and opens saved files for watching. The recorder hands a replay to
 * Save, which writes it through the store and remembers the file for FinishedMatch. In the other
 * direction WatchFile reads a file and passes it to ReplayControls, and WatchOrSay turns a failure
 * into a log line and a toast.
 */
#include "frontend/ReplayLibrary.h"

#include "engine/core/Log.h"
#include "framework/ToastUtil.h"
#include "frontend/ReplayControls.h"
#include "match/ReplayFile.h"

namespace Arvella {

void ReplayLibrary::Init(SnakeGame& game, const std::filesystem::path& dataDir) {
    _store.emplace(dataDir);
    // The callback saves through _store, so the store has to be built before the recorder.
    _recorder.emplace(game, [this](Replay&& r) { Save(std::move(r)); });
    // Published last: Store() dereferences the optional, so a caller coming through Current()
    // finds it filled.
    _current = this;
}

void ReplayLibrary::OnDestroy() {
    if (_current == this) _current = nullptr;
    _recorder.reset();
}

// A failed save is only logged, and _last keeps the file of the previous successful one.
void ReplayLibrary::Save(Replay&& replay) {
    std::string error;
    if (auto file = _store->Save(replay, error)) {
        engine::Log().info("ReplayLibrary: the match is saved as {}", file->string());
        _last = std::move(file);
    } else {
        engine::Log().error("ReplayLibrary: the match could not be saved: {}", error);
    }
}

std::optional<std::filesystem::path> ReplayLibrary::FinishedMatch() {
    return _current ? _current->_last : std::nullopt;
}

bool ReplayLibrary::WatchFile(const std::filesystem::path& file, std::string& error) {
    Replay replay;
    const ReplayReadResult read = ReplayFile::Read(file, replay);
    if (!read.Ok()) {
        error = "This replay cannot be read: " + read.reason + ".";
        return false;
    }
    ReplayControls* controls = ReplayControls::Ins();
    if (!controls) {
        error = "Replays cannot be watched here.";
        return false;
    }
    return controls->Watch(std::move(replay), error);
}

void ReplayLibrary::WatchOrSay(const std::filesystem::path& file) {
    std::string error;
    if (WatchFile(file, error)) return;
    engine::Log().warn("ReplayLibrary: {}: {}", file.string(), error);
    ToastUtil::Show(error);
}

} // namespace Arvella
