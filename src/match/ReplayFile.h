#pragma once
// Replay files on disk: read with a clear reason for anything that is not a readable replay
// (never a crash, never an unbounded read), and written atomically: the bytes go to a
// temporary file in the same folder, are flushed to the disk, and only then take the final
// name, so a crash never leaves a half file under that name.
#include "match/Replay.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace Arvella {

class ReplayFile {
public:
    static ReplayReadResult Read(const std::filesystem::path& file, Replay& out);
    // The bytes of `file`, at most ReplayCodec::MaxFileBytes + 1 of them.
    static ReplayReadResult ReadBytes(const std::filesystem::path& file, std::string& bytes);
    // Writes `bytes` as `file` atomically; on failure nothing is left behind and `error` says why.
    static bool WriteAtomic(const std::filesystem::path& file, std::string_view bytes, std::string& error);
    static bool Write(const std::filesystem::path& file, const Replay& replay, std::string& error) {
        return WriteAtomic(file, ReplayCodec::Encode(replay), error);
    }
};

} // namespace Arvella
