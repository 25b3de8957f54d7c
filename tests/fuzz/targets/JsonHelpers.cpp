// The JSON helpers: what NewJson reads, Stringify writes back so that it reads the same;
// the lenient readers never throw, whatever the value.
#include "framework/ExtenJson.h"
#include "framework/JsonUtil.h"
#include "fuzz/FuzzTargets.h"

namespace fuzz {

int JsonHelpers(const uint8_t* data, size_t size) {
    QuietLog();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const Arvella::JsonData value = Arvella::JsonUtil::NewJson(text);
    const std::string written = Arvella::JsonUtil::Stringify(value);
    if (written.size() <= Arvella::JsonUtil::Limits.maxBytes) {
        const Arvella::JsonData back = Arvella::JsonUtil::NewJson(written);
        FUZZ_CHECK("json_helpers", back == value, "Stringify does not read back: " + written.substr(0, 200));
    }
    // The readers on every member and element, as the game's code uses them.
    if (value.is_object()) {
        for (const auto& [key, member] : value.items()) {
            (void)Arvella::ExtenJson::optInt(value, key, 7);
            (void)Arvella::ExtenJson::optString(value, key, "");
            for (int i = -1; i < 3; ++i) (void)Arvella::ExtenJson::optInt(member, i, 0);
        }
    }
    for (int i = -1; i < 3; ++i) (void)Arvella::ExtenJson::optInt(value, i, 0);
    const Arvella::JsonData array = Arvella::JsonUtil::NewArray(text);
    FUZZ_CHECK("json_helpers", !array.is_discarded(), "NewArray gave a discarded value");
    return 0;
}

} // namespace fuzz
