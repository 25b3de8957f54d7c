/*
 * Keeps blobs of bytes on disk, one file per kind and 64-bit key, each behind a header that lets
 * Load prove the entry whole. Store writes a temporary file and renames it into place; Load checks
 * format, key, length and checksum in turn, and deletes an entry that fails. Callers see a miss or
 * false instead of an error and are expected to produce the data again. ProgramHash gives a value
 * tied to the running executable.
 */
#include "engine/core/FileCache.h"

#include "engine/core/Log.h"

#include <elf.h>
#include <link.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <system_error>
#include <thread>

namespace engine {
namespace {

constexpr char kMagic[8] = {'A', 'R', 'V', 'C', 'A', 'C', 'H', 'E'};
constexpr uint32_t kFormat = 1;

// Written to disk as raw memory, so field order and sizes are the file format, in the machine's
// own byte order. A change of layout needs a new kFormat, which makes Load reject the old entries.
struct Header {
    char magic[8];
    uint32_t format;
    uint32_t reserved;
    uint64_t key;
    uint64_t size;
    uint64_t checksum;
};
static_assert(sizeof(Header) == 40);

std::unique_ptr<FileCache>& CurrentSlot() {
    static std::unique_ptr<FileCache> cache;
    return cache;
}

} // namespace

FileCache::FileCache(std::filesystem::path dir) : _dir(std::move(dir)) {}

FileCache* FileCache::Current() { return CurrentSlot().get(); }

// An empty path turns caching off, and Current then returns null. The previous cache is destroyed
// here, so pointers got from Current earlier must no longer be used.
void FileCache::SetCurrent(const std::filesystem::path& dir) {
    CurrentSlot() = dir.empty() ? nullptr : std::make_unique<FileCache>(dir);
}

std::filesystem::path FileCache::DefaultDir() {
    // A relative XDG_CACHE_HOME is ignored, as the XDG specification asks. With neither variable
    // usable the result is empty, which SetCurrent takes as no cache.
    if (const char* x = std::getenv("XDG_CACHE_HOME"); x && *x == '/') return std::filesystem::path(x) / "arvella";
    if (const char* home = std::getenv("HOME"); home && *home) return std::filesystem::path(home) / ".cache" / "arvella";
    return {};
}

uint64_t FileCache::Hash(const void* data, size_t size, uint64_t seed) {
    // FNV-1a over 8-byte words, then the tail, with a final mix: fast and well spread.
    const auto* p = static_cast<const uint8_t*>(data);
    // Mixing in the size sets apart inputs that differ only in length. The result ends up in
    // stored checksums, so any change to this function invalidates existing entries.
    uint64_t h = seed ^ (size * 0x9E3779B97F4A7C15ull);
    size_t i = 0;
    for (; i + 8 <= size; i += 8) {
        uint64_t w;
        // memcpy because the data may not be aligned for a 64-bit read.
        std::memcpy(&w, p + i, 8);
        h = (h ^ w) * 0x100000001B3ull;
        // Multiplication carries changes only towards higher bits; the shift brings them back
        // down.
        h ^= h >> 29;
    }
    for (; i < size; ++i) h = (h ^ p[i]) * 0x100000001B3ull;
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDull;
    h ^= h >> 33;
    return h;
}

namespace {

// The GNU build id of the program (not of its libraries), or nothing when it was linked without.
std::vector<uint8_t> ProgramBuildId() {
    std::vector<uint8_t> id;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* out) -> int {
            // The program itself comes first; its notes are mapped with it.
            auto& found = *static_cast<std::vector<uint8_t>*>(out);
            for (int i = 0; i < info->dlpi_phnum && found.empty(); ++i) {
                const ElfW(Phdr)& ph = info->dlpi_phdr[i];
                if (ph.p_type != PT_NOTE) continue;
                const auto* notes = reinterpret_cast<const uint8_t*>(info->dlpi_addr + ph.p_vaddr);
                size_t at = 0;
                // Walks the notes one by one: a fixed header, then name and description, each
                // padded to 4 bytes. A 5-byte name takes 8.
                while (at + sizeof(ElfW(Nhdr)) <= ph.p_memsz) {
                    ElfW(Nhdr) n;
                    std::memcpy(&n, notes + at, sizeof n);
                    const size_t name = (n.n_namesz + 3u) & ~size_t{3}, desc = (n.n_descsz + 3u) & ~size_t{3};
                    const uint8_t* text = notes + at + sizeof n;
                    // A note whose lengths run past the segment ends the walk before its bytes are
                    // read.
                    if (at + sizeof n + name + n.n_descsz > ph.p_memsz) break;
                    if (n.n_type == NT_GNU_BUILD_ID && n.n_namesz == 4 && std::memcmp(text, "GNU", 4) == 0 &&
                        n.n_descsz > 0) {
                        found.assign(text + name, text + name + n.n_descsz);
                        break;
                    }
                    at += sizeof n + name + desc;
                }
            }
            return 1; // only the first object: the program
        },
        &id);
    return id;
}

} // namespace

uint64_t FileCache::ProgramHash() {
    // Worked out once, on the first call; later calls return the stored value.
    static const uint64_t hash = [] {
        // With a build id, only those few bytes are hashed and the executable is not read.
        if (const std::vector<uint8_t> id = ProgramBuildId(); !id.empty())
            return Hash(id.data(), id.size(), 0x6275696C642D6964ull);
        std::ifstream in("/proc/self/exe", std::ios::binary);
        std::vector<char> buf(1 << 20);
        uint64_t h = 0x243F6A8885A308D3ull;
        // The last read is usually short and sets the fail state, yet its bytes still count, so
        // the loop goes by gcount. Each chunk's hash seeds the next, which makes the result depend
        // on chunk order and on the buffer size.
        while (in) {
            in.read(buf.data(), static_cast<std::streamsize>(buf.size()));
            const auto got = in.gcount();
            if (got <= 0) break;
            h = Hash(buf.data(), static_cast<size_t>(got), h);
        }
        return h;
    }();
    return hash;
}

std::filesystem::path FileCache::FileOf(std::string_view kind, uint64_t key) const {
    char name[32];
    // The key is padded to 16 hex digits: 42 gives "-000000000000002a.bin" after the kind. `kind`
    // goes into the file name unchanged.
    std::snprintf(name, sizeof name, "-%016llx.bin", static_cast<unsigned long long>(key));
    return _dir / (std::string(kind) + name);
}

std::optional<std::vector<uint8_t>> FileCache::Load(std::string_view kind, uint64_t key) const {
    const std::filesystem::path file = FileOf(kind, key);
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt; // never stored
    Header h{};
    std::vector<uint8_t> bytes;
    const char* fault = nullptr;
    if (!in.read(reinterpret_cast<char*>(&h), sizeof h) || std::memcmp(h.magic, kMagic, sizeof kMagic) != 0 ||
        h.format != kFormat) {
        fault = "not a cache entry";
    } else if (h.key != key) {
        fault = "made for another key";
    } else {
        std::error_code ec;
        const auto length = std::filesystem::file_size(file, ec);
        if (ec || length != sizeof h + h.size) {
            fault = "cut short or too long";
        } else {
            bytes.resize(static_cast<size_t>(h.size));
            if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size())) ||
                Hash(bytes.data(), bytes.size()) != h.checksum)
                fault = "damaged";
        }
    }
    if (!fault) return bytes;
    Log().warn("FileCache: {} is {}; it is made again", file.string(), fault);
    in.close();
    std::error_code ec;
    std::filesystem::remove(file, ec);
    return std::nullopt;
}

bool FileCache::Store(std::string_view kind, uint64_t key, std::span<const uint8_t> bytes) const {
    std::error_code ec;
    std::filesystem::create_directories(_dir, ec);
    const std::filesystem::path file = FileOf(kind, key);
    // A name of its own per writer, so threads storing the same entry never share a file.
    const std::filesystem::path temp =
        file.string() + ".tmp" + std::to_string(std::hash<std::thread::id>{}(std::this_thread::get_id()));
    Header h{};
    std::memcpy(h.magic, kMagic, sizeof kMagic);
    h.format = kFormat;
    h.key = key;
    h.size = bytes.size();
    h.checksum = Hash(bytes.data(), bytes.size());
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(&h), sizeof h);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out) {
            Log().warn("FileCache: cannot write {}", temp.string());
            out.close();
            std::filesystem::remove(temp, ec);
            return false;
        }
    }
    std::filesystem::rename(temp, file, ec);
    if (ec) {
        Log().warn("FileCache: cannot write {}: {}", file.string(), ec.message());
        std::filesystem::remove(temp, ec);
        return false;
    }
    return true;
}

} // namespace engine
