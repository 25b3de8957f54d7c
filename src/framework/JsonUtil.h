#pragma once
// The game's JSON value: members keep the order in which they were written, so
// stored texts (the skin, for example) read back exactly as saved.
#include "engine/core/BoundedJson.h"

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

namespace Arvella {

using JsonData = nlohmann::ordered_json;

class JsonUtil {
public:
    JsonUtil() = delete;

    // What NewJson and NewArray accept: at most 64 KB, nested at most 32 levels deep.
    static constexpr engine::JsonLimits Limits{};

    // Parses `json`; an empty text gives {}. Malformed text (or text beyond Limits) is
    // logged and gives {}.
    static JsonData NewJson(std::string_view json);
    // Parses `json`; an empty text gives []. Malformed text (or text beyond Limits) is
    // logged and gives [].
    static JsonData NewArray(std::string_view json);
    // Compact JSON text. Invalid UTF-8 inside strings is written as U+FFFD.
    static std::string Stringify(const JsonData& obj);

private:
    static JsonData Parse(std::string_view json, JsonData fallback, const char* caller);
};

} // namespace Arvella
