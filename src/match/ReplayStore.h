#pragma once
// The replays folder of the data folder (`replays/`): every finished match is saved there as
// `match-NNNNNN.arvreplay` (NNNNNN counts up), and the folder keeps the last 20 matches plus
// the best match (highest score) of each mode. Files of other names are never touched; a file
// of ours that does not read is listed with its reason.
#include "match/Replay.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace Arvella {

struct ReplayEntry {
    std::filesystem::path file;
    int64_t sequence = 0;
    ReplayReadResult read;      // why it is unreadable, when it is
    PlayMold mode = PlayMold::Endless;
    ReplayResult result;
    uint32_t simulationVersion = 0;
    bool best = false;          // the best readable match of its mode
};

class ReplayStore {
public:
    static constexpr size_t KeepLast = 20;
    static constexpr const char* FolderName = "replays";
    static constexpr const char* Extension = ".arvreplay";

    explicit ReplayStore(std::filesystem::path dataDir) : _dir(std::move(dataDir) / FolderName) {}
    const std::filesystem::path& Dir() const { return _dir; }

    // Saves `replay` as the newest match and prunes the folder; the file's path, or nullopt
    // with `error` set.
    std::optional<std::filesystem::path> Save(const Replay& replay, std::string& error);
    // Our files, newest first.
    std::vector<ReplayEntry> List() const;
    // The best readable match of each mode (Endless first), as listed.
    std::vector<ReplayEntry> Best() const;

    // The sequence number of one of our file names, or nullopt.
    static std::optional<int64_t> SequenceOf(const std::filesystem::path& file);

private:
    void Prune(const std::vector<ReplayEntry>& entries) const;
    std::filesystem::path _dir;
};

} // namespace Arvella
