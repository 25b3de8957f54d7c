/*
 * Parses JSON text within fixed limits and writes values back as text. Callers always get a usable
 * value, since failure yields their empty fallback.
 */
#include "framework/JsonUtil.h"

#include "engine/core/Log.h"

namespace Arvella {

JsonData JsonUtil::NewJson(std::string_view json) { return Parse(json, JsonData::object(), "NewJson"); }

JsonData JsonUtil::NewArray(std::string_view json) { return Parse(json, JsonData::array(), "NewArray"); }

std::string JsonUtil::Stringify(const JsonData& obj) {
    // The replace handler is needed because the default one throws on invalid UTF-8.
    return obj.dump(-1, ' ', false, nlohmann::detail::error_handler_t::replace);
}

JsonData JsonUtil::Parse(std::string_view json, JsonData fallback, const char* caller) {
    // Empty text is a normal case and is not logged.
    if (json.empty()) return fallback;
    JsonData parsed;
    std::string error;
    if (!engine::ParseBoundedJson(json, Limits, parsed, error)) {
        // Stored or received text went bad; carry on with the empty value.
        engine::Log().error("JsonUtil.{}: malformed JSON text ({} bytes), using {}: {}", caller, json.size(),
                            fallback.dump(), error);
        return fallback;
    }
    return parsed;
}

} // namespace Arvella
