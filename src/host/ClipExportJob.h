#pragma once
// One clip being exported by a second process of the game program (`PROGRAM --replay FILE
// --export OUT --from S --to S`), so the re-simulation and the drawing never hold up a frame
// of the running game nor touch its state. Started without a shell (the paths are arguments,
// never parsed); the export's progress line is read from its error output without waiting.
#include <filesystem>
#include <memory>
#include <string>
#include <sys/types.h>

namespace Pelora {

class ClipExportJob {
public:
    enum class State { Running, Done, Failed };

    // Starts the export; nullptr with `error` set when the process cannot be started.
    static std::unique_ptr<ClipExportJob> Start(const std::filesystem::path& program, const std::filesystem::path& replay,
                                                const std::filesystem::path& out, double from, double to,
                                                std::string& error);
    // A running export is stopped and waited for.
    ~ClipExportJob();
    ClipExportJob(const ClipExportJob&) = delete;
    ClipExportJob& operator=(const ClipExportJob&) = delete;

    // Reads what the export printed so far and notices its end; never waits.
    State Poll();
    State Current() const { return _state; }
    // Frames written so far and in all (0 until the export said).
    int Frame() const { return _frame; }
    int Frames() const { return _frames; }
    // Why it failed: the export's last line, or how the process ended.
    const std::string& Error() const { return _error; }
    const std::filesystem::path& Out() const { return _out; }

private:
    ClipExportJob(pid_t pid, int fd, std::filesystem::path out) : _pid(pid), _fd(fd), _out(std::move(out)) {}
    void Read();
    void Finish(int status);

    pid_t _pid = -1;
    int _fd = -1;
    std::filesystem::path _out;
    State _state = State::Running;
    std::string _text; // the export's output, its last few kilobytes
    int _frame = 0, _frames = 0;
    std::string _error;
};

} // namespace Pelora
