#pragma once
// Logging for the whole program goes through one spdlog logger ("arvella").
// Tests attach a LogCapture to read back what was written.
#include <spdlog/spdlog.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace engine {

// The shared logger; created on first use, printing to stderr.
spdlog::logger& Log();

// Collects every log line written while it lives (test helper, also used by tools).
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<std::string> Lines() const;
    // True when any captured line contains `text`.
    bool Contains(const std::string& text) const;
    // Number of captured lines that contain `text`.
    int Count(const std::string& text) const;

private:
    class Sink;
    std::shared_ptr<Sink> _sink;
};

} // namespace engine
