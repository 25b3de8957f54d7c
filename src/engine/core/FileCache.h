#pragma once
// A folder of things that are slow to make and cheap to make again (rasterised pictures,
// synthesised clips), kept between launches. Each entry is found by a key made from the
// content of what it was made from; its file carries the key, its length and a checksum of
// its bytes, so a missing, damaged or foreign file is never trusted: it reads as absent
// (with one log line) and the caller makes the thing anew and stores it again.
//
// Off until the program turns it on (tests and tools make everything afresh).
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace engine {

class FileCache {
public:
    explicit FileCache(std::filesystem::path dir);

    // The cache the program uses, or nullptr while it is off.
    static FileCache* Current();
    static void SetCurrent(const std::filesystem::path& dir); // empty: off
    // $XDG_CACHE_HOME/arvella, else ~/.cache/arvella.
    static std::filesystem::path DefaultDir();

    // The bytes stored under (kind, key), or none: never stored, or the file is not a sound
    // entry for that key (logged once per file, and the file is removed).
    std::optional<std::vector<uint8_t>> Load(std::string_view kind, uint64_t key) const;
    // Stores the bytes (through a temporary file, so a reader never sees half an entry).
    // False with a log line when the folder cannot be written.
    bool Store(std::string_view kind, uint64_t key, std::span<const uint8_t> bytes) const;

    const std::filesystem::path& Dir() const { return _dir; }
    std::filesystem::path FileOf(std::string_view kind, uint64_t key) const;

    // 64-bit hash of bytes, chained through `seed`.
    static uint64_t Hash(const void* data, size_t size, uint64_t seed = 0x6A09E667F3BCC908ull);
    static uint64_t Hash(std::string_view text, uint64_t seed = 0x6A09E667F3BCC908ull) {
        return Hash(text.data(), text.size(), seed);
    }
    // A quoted text is text: without this, `Hash("name", seed)` takes the seed for a length.
    template <size_t N>
    static uint64_t Hash(const char (&text)[N], uint64_t seed = 0x6A09E667F3BCC908ull) {
        return Hash(std::string_view(text, N - 1), seed);
    }
    // A hash of the running program's own file: what is made by its code (the synthesised
    // clips, say) is keyed by it, so a new build never reads an old build's entries. The
    // linker's build id stands for the file when the program has one (nothing to read at
    // start-up); else the file's bytes are hashed.
    static uint64_t ProgramHash();

private:
    std::filesystem::path _dir;
};

} // namespace engine
