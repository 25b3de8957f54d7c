/*
 * Turns a size-limited JSON palette into opaque colours; a bad entry is skipped on its own, while
 * a bad document yields an empty list.
 */
#include "scene/PaletteFile.h"

#include "engine/core/BoundedJson.h"
#include "engine/core/Log.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

namespace Arvella {

std::vector<glm::vec4> ReadPaletteFile(const std::filesystem::path& file) {
    std::vector<glm::vec4> colors;
    std::ifstream in(file);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    nlohmann::json doc;
    std::string error;
    const engine::JsonLimits limits{1024 * 1024, engine::JsonLimits::DefaultDepth};
    // The tests run left to right, so the key lookups are reached only once the document has
    // parsed as an object.
    if (!engine::ParseBoundedJson(text, limits, doc, error) ||
        !doc.is_object() || !doc.contains("colors") || !doc["colors"].is_array()) {
        engine::Log().error("Palette: no palette in {}", file.string());
        return colors;
    }
    for (const auto& c : doc["colors"]) {
        unsigned v = 0;
        // An entry that is no string becomes empty text and fails the length test below.
        const std::string s = c.is_string() ? c.get<std::string>() : std::string();
        // "#FF8000" reads as 0xFF8000 and gives 1.0, about 0.502 and 0.0.
        if (s.size() == 7 && s[0] == '#' && std::sscanf(s.c_str() + 1, "%6x", &v) == 1)
            colors.push_back({((v >> 16) & 0xFF) / 255.0f, ((v >> 8) & 0xFF) / 255.0f, (v & 0xFF) / 255.0f, 1.0f});
        else engine::Log().warn("Palette: bad palette colour {}", c.dump());
    }
    return colors;
}

} // namespace Arvella
