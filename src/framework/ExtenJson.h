#pragma once
// Lenient readers and simple writers on JsonData. Readers never throw: a value of
// the wrong kind reads as 0 (optInt) and a container of the wrong kind as absent.
//
// The "text form" of a value: a string's own characters, the JSON text of a number
// or bool ("7", "2.5", "true"), "" for null, compact JSON for objects and arrays.
#include "framework/JsonUtil.h"

#include <optional>
#include <string>
#include <string_view>

namespace Arvella {

class ExtenJson {
public:
    ExtenJson() = delete;

    // `dv` when `jd` is not an object or has no member `key`; otherwise the member's
    // text form as a 32-bit integer, or 0 when that text is not one.
    static int optInt(const JsonData& jd, std::string_view key, int dv);
    // `dv` when `jd` is not an array or `index` is outside it; otherwise the
    // element's text form as a 32-bit integer, or 0 when that text is not one.
    static int optInt(const JsonData& jd, int index, int dv);
    // The member's text form, or `dv` when `jd` is not an object or has no `key`.
    static std::string optString(const JsonData& jd, std::string_view key, const std::string& dv);

    // Set member `key`. A null `jd` becomes an object; any other non-object is
    // left alone with a log line.
    static void put(JsonData& jd, std::string_view key, const JsonData& v);
    static void put(JsonData& jd, std::string_view key, int v);
    // Append to the array. A null `jd` becomes an array; any other non-array is
    // left alone with a log line.
    static void put(JsonData& jd, int v);
    static void put(JsonData& jd, std::string_view v);

    // The text form of `value` (see above).
    static std::string TextForm(const JsonData& value);
    // `text` as a 32-bit integer: optional '-', decimal digits, nothing else, in range.
    static std::optional<int> ParseInt(std::string_view text);

private:
    static const JsonData* Member(const JsonData& jd, std::string_view key);
    static int TextToInt(const JsonData& value);
    static void Append(JsonData& jd, JsonData v);
};

} // namespace Arvella
