/*
 * Keeps a folder of numbered replay files, where a higher number means a later match. List decodes
 * the files it recognises, sorts them newest first and marks the best of each mode; Best, Save and
 * Prune all build on that order and those marks. Save numbers the new file after the highest one
 * present, writes it, and then lists again so that pruning sees it.
 */
#include "match/ReplayStore.h"

#include "engine/core/Log.h"
#include "match/ReplayFile.h"

#include <algorithm>
#include <fmt/format.h>

namespace Arvella {

std::optional<int64_t> ReplayStore::SequenceOf(const std::filesystem::path& file) {
    const std::string name = file.filename().string();
    const std::string prefix = "match-";
    const std::string ext = Extension;
    // The length test comes first so that prefix and extension cannot overlap and the substr
    // length below cannot wrap around.
    if (name.size() <= prefix.size() + ext.size() || name.compare(0, prefix.size(), prefix) != 0 ||
        name.compare(name.size() - ext.size(), ext.size(), ext) != 0)
        return std::nullopt;
    const std::string digits = name.substr(prefix.size(), name.size() - prefix.size() - ext.size());
    // Fifteen digits always fit in int64_t, so stoll cannot throw; "000012" gives 12.
    if (digits.empty() || digits.size() > 15 ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    return std::stoll(digits);
}

std::vector<ReplayEntry> ReplayStore::List() const {
    std::vector<ReplayEntry> entries;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(_dir, ec), end; !ec && it != end; it.increment(ec)) {
        const auto seq = SequenceOf(it->path());
        if (!seq || !it->is_regular_file(ec)) continue;
        ReplayEntry e;
        e.file = it->path();
        e.sequence = *seq;
        Replay r;
        e.read = ReplayFile::Read(e.file, r);
        if (e.read.Ok()) {
            e.mode = r.mode;
            e.result = r.result;
            e.simulationVersion = r.simulationVersion;
        }
        // Unreadable files are listed too, with the reason in read, so their numbers stay taken.
        entries.push_back(std::move(e));
    }
    std::sort(entries.begin(), entries.end(), [](const ReplayEntry& a, const ReplayEntry& b) { return a.sequence > b.sequence; });
    // The best of each mode: the highest score; of equal scores the earlier match keeps it.
    for (PlayMold mode : {PlayMold::Endless, PlayMold::Timing}) {
        ReplayEntry* best = nullptr;
        // Entries run from new to old, so >= lets the earlier match win a tie: with 500 points in
        // both 9 and 7, match 9 is picked first and 7 then replaces it.
        for (ReplayEntry& e : entries)
            if (e.read.Ok() && e.mode == mode && (!best || e.result.score >= best->result.score)) best = &e;
        if (best) best->best = true;
    }
    return entries;
}

std::vector<ReplayEntry> ReplayStore::Best() const {
    std::vector<ReplayEntry> best;
    for (ReplayEntry& e : List())
        if (e.best) best.push_back(std::move(e));
    std::sort(best.begin(), best.end(), [](const ReplayEntry& a, const ReplayEntry& b) { return a.mode < b.mode; });
    return best;
}

std::optional<std::filesystem::path> ReplayStore::Save(const Replay& replay, std::string& error) {
    std::error_code ec;
    std::filesystem::create_directories(_dir, ec);
    if (ec) {
        error = fmt::format("cannot create {}: {}", _dir.string(), ec.message());
        return std::nullopt;
    }
    std::vector<ReplayEntry> entries = List();
    // Gaps are not refilled: with 3 and 7 present the next is 8, written as match-000008 plus the
    // extension.
    const int64_t next = entries.empty() ? 1 : entries.front().sequence + 1;
    const std::filesystem::path file = _dir / fmt::format("match-{:06}{}", next, Extension);
    if (!ReplayFile::Write(file, replay, error)) return std::nullopt;
    // A file that cannot be removed is only logged, and the save still counts as successful.
    Prune(List());
    return file;
}

void ReplayStore::Prune(const std::vector<ReplayEntry>& entries) const {
    // Needs the newest-first order of List: the first KeepLast entries stay, readable or not, and
    // older ones go unless marked best.
    for (size_t i = KeepLast; i < entries.size(); ++i) {
        if (entries[i].best) continue;
        std::error_code ec;
        std::filesystem::remove(entries[i].file, ec);
        if (ec) engine::Log().warn("ReplayStore: cannot remove {}: {}", entries[i].file.string(), ec.message());
    }
}

} // namespace Arvella
