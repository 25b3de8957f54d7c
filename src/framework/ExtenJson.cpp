/*
 * Reads loosely typed JSON by turning a value into text and parsing integers from that text, so
 * the number 7 and the string "7" read alike. Writers check the container's kind before touching
 * it, and the append overloads share one such check.
 */
#include "framework/ExtenJson.h"

#include "engine/core/Log.h"

#include <charconv>

namespace Arvella {

std::string ExtenJson::TextForm(const JsonData& value) {
    if (value.is_string()) return value.get_ref<const std::string&>();
    if (value.is_null()) return {};
    return JsonUtil::Stringify(value);
}

std::optional<int> ExtenJson::ParseInt(std::string_view text) {
    int result = 0;
    const char* end = text.data() + text.size();
    // from_chars skips no leading blanks and stops at the first character that does not fit, so
    // "2.5" leaves ptr at the dot and is refused by the ptr test.
    const auto [ptr, ec] = std::from_chars(text.data(), end, result);
    if (ec != std::errc() || ptr != end) return std::nullopt;
    return result;
}

const JsonData* ExtenJson::Member(const JsonData& jd, std::string_view key) {
    if (!jd.is_object()) return nullptr;
    const auto it = jd.find(key);
    return it == jd.end() ? nullptr : &*it;
}

// A member that is present but null has the text "", so it reads as 0 and not as the caller's
// default.
int ExtenJson::TextToInt(const JsonData& value) { return ParseInt(TextForm(value)).value_or(0); }

int ExtenJson::optInt(const JsonData& jd, std::string_view key, int dv) {
    const JsonData* member = Member(jd, key);
    return member ? TextToInt(*member) : dv;
}

int ExtenJson::optInt(const JsonData& jd, int index, int dv) {
    if (!jd.is_array() || index < 0 || static_cast<size_t>(index) >= jd.size()) return dv;
    return TextToInt(jd[static_cast<size_t>(index)]);
}

std::string ExtenJson::optString(const JsonData& jd, std::string_view key, const std::string& dv) {
    const JsonData* member = Member(jd, key);
    return member ? TextForm(*member) : dv;
}

void ExtenJson::put(JsonData& jd, std::string_view key, const JsonData& v) {
    // Tested first because operator[] with a key throws on an array or a scalar.
    if (!jd.is_null() && !jd.is_object()) {
        engine::Log().error("ExtenJson.put: cannot set member \"{}\" on a JSON {}", key, jd.type_name());
        return;
    }
    jd[std::string(key)] = v;
}

void ExtenJson::put(JsonData& jd, std::string_view key, int v) { put(jd, key, JsonData(v)); }

void ExtenJson::put(JsonData& jd, int v) { Append(jd, JsonData(v)); }

void ExtenJson::put(JsonData& jd, std::string_view v) { Append(jd, JsonData(std::string(v))); }

void ExtenJson::Append(JsonData& jd, JsonData v) {
    // push_back would throw on these kinds.
    if (!jd.is_null() && !jd.is_array()) {
        engine::Log().error("ExtenJson.put: cannot append to a JSON {}", jd.type_name());
        return;
    }
    jd.push_back(std::move(v));
}

} // namespace Arvella
