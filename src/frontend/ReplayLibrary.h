#pragma once
// The player's replays: every match the controller plays is recorded and saved in the data
// folder's replays/ (ReplayStore), and any replay file can be watched (ReplayControls).
#include "engine/core/Component.h"
#include "match/ReplayRecorder.h"
#include "match/ReplayStore.h"

#include <filesystem>
#include <optional>
#include <string>

namespace Arvella {

class SnakeGame;

class ReplayLibrary : public engine::Component {
public:
    // Starts recording the matches of `game` into `dataDir`/replays.
    void Init(SnakeGame& game, const std::filesystem::path& dataDir);
    void OnDestroy() override;

    // The library of the running game, if it keeps one.
    static ReplayLibrary* Current() { return _current; }

    const ReplayStore& Store() const { return *_store; }
    // The file of the last match saved in this run.
    const std::optional<std::filesystem::path>& LastSaved() const { return _last; }
    // The same of the running game's library (nullopt without one): the finished match the
    // host's share action saves a clip of.
    static std::optional<std::filesystem::path> FinishedMatch();

    // Reads `file` and watches it; false with the reason (for a toast) when it cannot.
    static bool WatchFile(const std::filesystem::path& file, std::string& error);
    // The same, with a toast saying why not.
    static void WatchOrSay(const std::filesystem::path& file);

private:
    void Save(Replay&& replay);

    static inline ReplayLibrary* _current = nullptr;
    std::optional<ReplayStore> _store;
    std::optional<ReplayRecorder> _recorder;
    std::optional<std::filesystem::path> _last;
};

} // namespace Arvella
