#pragma once
// Finds font files by family name with fontconfig.
#include <string>

namespace engine {

class FontLocator {
public:
    static constexpr const char* DefaultFamily = "DejaVu Sans";
    static constexpr const char* CjkFamily = "WenQuanYi Micro Hei";

    // The file fontconfig picks for the family (and style), or "" with a log line when
    // fontconfig finds nothing usable. Results are remembered.
    static std::string Find(const std::string& family, bool bold = false, bool italic = false);
};

} // namespace engine
