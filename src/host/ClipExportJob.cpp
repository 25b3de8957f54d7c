/*
 * Runs the game program a second time to export a clip and follows it through a pipe and its
 * process id. Start spawns the child with its error output on the pipe; the owner then calls Poll
 * regularly, which reads the text, picks out the progress and checks for the end without blocking.
 * When the child has ended, Finish settles on Done or Failed and draws the reason from the
 * collected text. The child must be waited for exactly once, either by Poll or by the destructor,
 * and _pid is -1 after Poll has done it.
 */
#include "host/ClipExportJob.h"

#include "engine/core/Log.h"

#include <fmt/format.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace Pelora {

namespace {

// How much of the output's tail is kept; the reason for a failure is looked for there.
constexpr size_t KeepText = 4096;

// The environment of the game, with the drawing made offscreen and no sound.
std::vector<std::string> ExportEnvironment() {
    std::vector<std::string> env;
    for (char** e = environ; e && *e; ++e) {
        const std::string_view v(*e);
        // The old values are dropped because the new ones are appended below; with both present, a
        // lookup could find the old one first.
        if (v.starts_with("SDL_VIDEODRIVER=") || v.starts_with("SDL_AUDIODRIVER=")) continue;
        env.emplace_back(v);
    }
    env.emplace_back("SDL_VIDEODRIVER=offscreen");
    env.emplace_back("SDL_AUDIODRIVER=dummy");
    return env;
}

// The pointers lead into the given strings, so that vector must stay alive and unchanged until the
// spawn call is over. The closing nullptr is the end mark that argv and envp need.
std::vector<char*> Pointers(std::vector<std::string>& strings) {
    std::vector<char*> p;
    for (std::string& s : strings) p.push_back(s.data());
    p.push_back(nullptr);
    return p;
}

} // namespace

std::unique_ptr<ClipExportJob> ClipExportJob::Start(const std::filesystem::path& program,
                                                    const std::filesystem::path& replay,
                                                    const std::filesystem::path& out, double from, double to,
                                                    std::string& error) {
    int fds[2];
    // Close-on-exec keeps both pipe ends out of the exported program; the copy made onto its error
    // output below does not carry the flag and stays open.
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        error = fmt::format("cannot make a pipe: {}", std::strerror(errno));
        return nullptr;
    }
    // Times are passed in seconds with three decimals, so 1.5 becomes "1.500".
    std::vector<std::string> args = {program.string(), "--replay", replay.string(), "--export", out.string(),
                                     "--from", fmt::format("{:.3f}", from), "--to", fmt::format("{:.3f}", to)};
    std::vector<std::string> env = ExportEnvironment();
    std::vector<char*> argv = Pointers(args), envp = Pointers(env);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDERR_FILENO);
    pid_t pid = -1;
    const int spawned = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    // The parent closes its write end next; while it held one, reading could never report the end
    // of the output.
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    // posix_spawn returns the error number itself, so the message is made from spawned and not
    // from errno.
    if (spawned != 0) {
        ::close(fds[0]);
        error = fmt::format("cannot start {}: {}", program.string(), std::strerror(spawned));
        return nullptr;
    }
    ::fcntl(fds[0], F_SETFL, ::fcntl(fds[0], F_GETFL) | O_NONBLOCK);
    return std::unique_ptr<ClipExportJob>(new ClipExportJob(pid, fds[0], out));
}

ClipExportJob::~ClipExportJob() {
    // Still positive only when Poll has not seen the end. The wait after the signal blocks until
    // the child is gone, so it leaves no zombie, and it is repeated when a signal interrupts it.
    if (_pid > 0) {
        engine::Log().warn("ClipExportJob: the clip {} is abandoned unfinished", _out.string());
        ::kill(_pid, SIGTERM);
        int status = 0;
        while (::waitpid(_pid, &status, 0) < 0 && errno == EINTR) {
        }
    }
    if (_fd >= 0) ::close(_fd);
}

// Drains what the pipe holds now. Start made this end non-blocking, so an empty pipe gives EAGAIN
// and does not hold up the frame.
void ClipExportJob::Read() {
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(_fd, buffer, sizeof buffer);
        if (n > 0) {
            _text.append(buffer, static_cast<size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        break; // no more for now (EAGAIN) or the end (0)
    }
    // The progress line is rewritten in place: "\rexport: frame K/N (P%)".
    const size_t at = _text.rfind("export: frame ");
    // The last progress text counts: "export: frame 12/300" gives 12 of 300. A piece cut off
    // before the slash yields one number and leaves the earlier figures; the next read completes
    // it. Requiring n > 0 keeps a zero total out of _frames.
    if (at != std::string::npos) {
        int k = 0, n = 0;
        if (std::sscanf(_text.c_str() + at, "export: frame %d/%d", &k, &n) == 2 && n > 0) _frame = k, _frames = n;
    }
    if (_text.size() > KeepText) _text.erase(0, _text.size() - KeepText);
}

ClipExportJob::State ClipExportJob::Poll() {
    if (_state != State::Running) return _state;
    Read();
    int status = 0;
    // Gives 0 while the child runs and its id once it has ended. An interrupted call is simply
    // tried at the next Poll; another error means the child's status cannot be had, and -1 stands
    // for that.
    const pid_t ended = ::waitpid(_pid, &status, WNOHANG);
    const bool exited = ended == _pid;
    if (exited || (ended < 0 && errno != EINTR)) {
        // Cleared at once, so the destructor cannot signal an id the system may since have given
        // to another process.
        _pid = -1;
        Read(); // what it wrote last
        Finish(exited ? status : -1);
    }
    return _state;
}

void ClipExportJob::Finish(int status) {
    std::error_code ec;
    // An exit status of 0 is not enough: the clip must also exist. The error_code form of exists
    // keeps a file system error from throwing.
    if (status >= 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0 && std::filesystem::exists(_out, ec)) {
        _state = State::Done;
        return;
    }
    _state = State::Failed;
    // The export's own reason: its last line of its own ("arvella: ..."), else its last line
    // that is not progress.
    std::string last, own;
    size_t begin = 0;
    while (begin < _text.size()) {
        // Splits at carriage returns too, since progress is rewritten on one line. For "\rexport:
        // frame 3/9\narvella: disk full\n" the progress is passed over and the reason becomes
        // "disk full", without the nine characters of the prefix.
        size_t end = _text.find_first_of("\r\n", begin);
        if (end == std::string::npos) end = _text.size();
        const std::string line = _text.substr(begin, end - begin);
        if (!line.empty() && !line.starts_with("export: frame ")) {
            last = line;
            if (line.starts_with("arvella: ")) own = line.substr(9);
        }
        begin = end + 1;
    }
    if (!own.empty()) last = own;
    if (!last.empty()) _error = last;
    else if (status >= 0 && WIFSIGNALED(status)) _error = fmt::format("the export was stopped by signal {}", WTERMSIG(status));
    else if (status >= 0 && WIFEXITED(status)) _error = fmt::format("the export ended with status {}", WEXITSTATUS(status));
    else _error = "the export process was lost";
}

} // namespace Pelora
