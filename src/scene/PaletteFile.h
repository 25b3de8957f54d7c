#pragma once
// The snake colour palette of the assets: {"colors": ["#RRGGBB", ...]}.
#include <glm/glm.hpp>

#include <filesystem>
#include <vector>

namespace Arvella {

// The palette's colours in file order, opaque. A colour that is not "#RRGGBB" is left out
// with a log line; a file that cannot be read or has no "colors" list gives none (logged).
std::vector<glm::vec4> ReadPaletteFile(const std::filesystem::path& file);

} // namespace Arvella
