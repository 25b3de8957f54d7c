/*
 * Moves whole replay files between disk and memory with POSIX calls. Reading pulls the bytes into
 * a string under a size bound and passes them to ReplayCodec::Decode, turning a system failure
 * into a status and a reason. Writing fills a temporary file, then flushes, closes and renames it
 * in that order; a failure before the rename has succeeded removes the temporary file.
 */
#include "match/ReplayFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fmt/format.h>

namespace Arvella {

namespace {

std::string Errno(const char* what) { return fmt::format("{}: {}", what, std::strerror(errno)); }

// A single write may take only part of the bytes: if 600 of 1000 go out, the view shrinks to the
// remaining 400 and the loop goes on.
bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

} // namespace

ReplayReadResult ReplayFile::ReadBytes(const std::filesystem::path& file, std::string& bytes) {
    bytes.clear();
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return {ReplayStatus::Unopenable, Errno("cannot open the file")};
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return {ReplayStatus::Unopenable, "not a regular file"};
    }
    // Reads one byte past the bound, so that a file that grew is still found too large.
    const size_t limit = ReplayCodec::MaxFileBytes + 1;
    // One byte more than the reported size lets the end show without growing the buffer: a
    // 1000-byte file fills 1000 of 1001, and the next read returns 0.
    bytes.resize(std::min<size_t>(limit, st.st_size > 0 ? static_cast<size_t>(st.st_size) + 1 : 4096));
    size_t have = 0;
    for (;;) {
        if (have == bytes.size()) {
            // Stopping here still reports Ok; the byte beyond MaxFileBytes is what marks the
            // content as too large.
            if (bytes.size() >= limit) break;
            bytes.resize(std::min(limit, bytes.size() * 2));
        }
        const ssize_t n = ::read(fd, bytes.data() + have, bytes.size() - have);
        if (n < 0) {
            if (errno == EINTR) continue;
            // The text is built before close, which may change errno.
            const std::string why = Errno("cannot read the file");
            ::close(fd);
            bytes.clear();
            return {ReplayStatus::Unopenable, why};
        }
        if (n == 0) break;
        have += static_cast<size_t>(n);
    }
    ::close(fd);
    bytes.resize(have);
    return {};
}

ReplayReadResult ReplayFile::Read(const std::filesystem::path& file, Replay& out) {
    std::string bytes;
    ReplayReadResult r = ReadBytes(file, bytes);
    if (!r.Ok()) return r;
    return ReplayCodec::Decode(bytes, out);
}

bool ReplayFile::WriteAtomic(const std::filesystem::path& file, std::string_view bytes, std::string& error) {
    static std::atomic<unsigned> counter{0};
    std::filesystem::path dir = file.parent_path();
    if (dir.empty()) dir = ".";
    // It must be in the same folder, since rename cannot cross file systems; process id and
    // counter keep concurrent writers apart.
    const std::filesystem::path temp =
        dir / fmt::format(".{}.tmp-{}-{}", file.filename().string(), ::getpid(), counter.fetch_add(1));
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = Errno("cannot create the temporary file");
        return false;
    }
    bool ok = WriteAll(fd, bytes);
    if (!ok) error = Errno("cannot write the replay");
    // Without this flush before the rename, a crash could leave the final name on incomplete data.
    if (ok && ::fsync(fd) != 0) {
        error = Errno("cannot flush the replay to disk");
        ok = false;
    }
    if (::close(fd) != 0 && ok) {
        error = Errno("cannot close the replay");
        ok = false;
    }
    if (ok && ::rename(temp.c_str(), file.c_str()) != 0) {
        error = Errno("cannot give the replay its name");
        ok = false;
    }
    if (!ok) {
        ::unlink(temp.c_str());
        return false;
    }
    // The new name itself is made durable by flushing the folder.
    const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}

} // namespace Arvella
