/*
 * Builds the one logger on the first call and lets captures listen in on it. A capture adds its
 * own sink to the logger while it lives, and its queries work on a copy of the lines taken under
 * the sink's lock.
 */
#include "engine/core/Log.h"

#include <spdlog/sinks/base_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>

#include <algorithm>

namespace engine {

spdlog::logger& Log() {
    static std::shared_ptr<spdlog::logger> logger = [] {
        auto l = std::make_shared<spdlog::logger>("arvella", std::make_shared<spdlog::sinks::stderr_color_sink_mt>());
        l->set_pattern("[%H:%M:%S.%e] [%^%l%$] %v");
        l->set_level(spdlog::level::info);
        return l;
    }();
    return *logger;
}

class LogCapture::Sink : public spdlog::sinks::base_sink<std::mutex> {
public:
    std::vector<std::string> Snapshot() {
        std::lock_guard<std::mutex> lock(mutex_);
        return _lines;
    }

protected:
    void sink_it_(const spdlog::details::log_msg& msg) override {
        // Keeps the bare message, copied because the payload is only a view; the pattern's time
        // and level are not in it, so searches cannot match them.
        _lines.emplace_back(msg.payload.data(), msg.payload.size());
    }
    void flush_() override {}

private:
    std::vector<std::string> _lines;
};

LogCapture::LogCapture() : _sink(std::make_shared<Sink>()) {
    Log().sinks().push_back(_sink);
}

LogCapture::~LogCapture() {
    auto& sinks = Log().sinks();
    sinks.erase(std::remove(sinks.begin(), sinks.end(), _sink), sinks.end());
}

std::vector<std::string> LogCapture::Lines() const { return _sink->Snapshot(); }

bool LogCapture::Contains(const std::string& text) const { return Count(text) > 0; }

int LogCapture::Count(const std::string& text) const {
    int n = 0;
    // A line holding the text twice counts once.
    for (const auto& line : _sink->Snapshot())
        if (line.find(text) != std::string::npos) ++n;
    return n;
}

} // namespace engine
