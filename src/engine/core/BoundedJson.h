#pragma once
// JSON text the program did not just write itself (stored values, host messages, files on
// disk) is parsed within limits on its size and on how deeply it nests. The parser keeps
// its own stack, but copying, comparing and writing a value recurse, so a value must be
// known to be shallow before anything else touches it.
#include <nlohmann/json.hpp>

#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

struct JsonLimits {
    static constexpr int DefaultDepth = 32;

    size_t maxBytes = 64 * 1024;
    // Containers inside containers: a flat object or array is 1 level.
    int maxDepth = DefaultDepth;
};

// Parses `text` into `out` (any nlohmann value type). False, with `error` saying why and
// `out` left alone, when the text is too long, nests too deeply or is not JSON.
template <class Json>
bool ParseBoundedJson(std::string_view text, const JsonLimits& limits, Json& out, std::string& error) {
    if (text.size() > limits.maxBytes) {
        error = std::to_string(text.size()) + " bytes, more than the " + std::to_string(limits.maxBytes) + " allowed";
        return false;
    }
    bool tooDeep = false;
    // `depth` counts the containers around the event: 0 for the outermost value. A
    // container refused here is skipped without being built.
    auto limit = [&](int depth, typename Json::parse_event_t event, Json&) {
        if ((event == Json::parse_event_t::object_start || event == Json::parse_event_t::array_start) &&
            depth >= limits.maxDepth) {
            tooDeep = true;
            return false;
        }
        return !tooDeep;
    };
    Json parsed = Json::parse(text.begin(), text.end(), limit, false);
    if (tooDeep) {
        error = "nested deeper than " + std::to_string(limits.maxDepth) + " levels";
        return false;
    }
    if (parsed.is_discarded()) {
        error = "not JSON";
        return false;
    }
    out = std::move(parsed);
    return true;
}

} // namespace engine
