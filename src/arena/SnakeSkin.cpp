/*
 * Builds a snake's look and converts it to and from JSON text. Stored text passes through
 * FromStored, which checks size, syntax and shape before FromJson picks out the fields; a rejected
 * text yields the default skin. The piece list is written by ToJson but not read back, so a loaded
 * skin gets the standard one.
 */
#include "arena/SnakeSkin.h"

#include "engine/core/Log.h"
#include "framework/ExtenJson.h"

namespace Arvella {

const std::vector<std::string>& SnakeSkin::Node1() {
    static const std::vector<std::string> node1{"Skin1"};
    return node1;
}

SnakeSkin SnakeSkin::Default() {
    SnakeSkin skin;
    skin.nodes = Node1();
    return skin;
}

SnakeSkin SnakeSkin::FromJson(const JsonData& data) {
    SnakeSkin skin;
    skin.level = ExtenJson::optInt(data, "level", 0);
    skin.eye = ExtenJson::optInt(data, "eye", 0);
    skin.mouth = ExtenJson::optInt(data, "mouth", 0);
    // The key is looked up only once it is known to exist, since data is const and indexing cannot
    // insert it.
    if (data.is_object() && data.contains("colors")) {
        const JsonData& colors = data["colors"];
        if (colors.is_array())
            for (int i = 0; i < static_cast<int>(colors.size()); ++i) skin.colors.push_back(ExtenJson::optInt(colors, i, 0));
    }
    skin.nodes = Node1();
    return skin;
}

std::string SnakeSkin::ToJson() const {
    JsonData j = JsonData::object();
    j["level"] = level;
    j["eye"] = eye;
    j["mouth"] = mouth;
    j["colors"] = JsonData::array();
    for (int c : colors) j["colors"].push_back(c);
    j["nodes"] = JsonData::array();
    for (const std::string& n : nodes) j["nodes"].push_back(n);
    return j.dump();
}

SnakeSkin SnakeSkin::FromStored(const std::string& text) {
    // Short texts such as "{}" or "null" end here without a log line; "[1, 2]" has 6 characters,
    // so it is parsed and then rejected as no object.
    if (text.size() <= 5) return Default();
    JsonData data;
    std::string fault;
    if (!engine::ParseBoundedJson(text, StoredLimits, data, fault)) {
    } else if (!data.is_object()) {
        fault = "not a JSON object";
    } else if (data.contains("colors") && !data["colors"].is_array()) {
        fault = "\"colors\" is not an array";
    }
    if (!fault.empty()) {
        // The stored text is left as it is: the player's next purchase replaces it.
        engine::Log().warn("Stored skin is unreadable ({}); the default skin is used", fault);
        return Default();
    }
    return FromJson(data);
}

} // namespace Arvella
