#include "engine/platform/WindowPlacement.h"

#include "engine/core/BoundedJson.h"
#include "engine/core/Log.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <system_error>

namespace engine {

WindowRect WindowPlacement::Centred(int w, int h, const WindowRect& usable) {
    // A window larger than the area keeps its top left (and its title bar) on it.
    return {usable.x + std::max(0, (usable.w - w) / 2), usable.y + std::max(0, (usable.h - h) / 2), w, h};
}

WindowRect WindowPlacement::FirstWindow(const WindowRect& usable) {
    // 90 % of the usable area leaves room for the title bar and a margin all round.
    const int roomW = usable.w * 9 / 10, roomH = usable.h * 9 / 10;
    int w = PreferredWidth, h = PreferredHeight;
    if (w > roomW || h > roomH) {
        w = std::min(roomW, roomH * 16 / 9);
        h = w * 9 / 16;
    }
    w = std::max(w, MinimumSize);
    h = std::max(h, MinimumSize);
    return Centred(w, h, usable);
}

bool WindowPlacement::OnSomeDisplay(const WindowRect& window, const std::vector<WindowRect>& displays) {
    // A strip along the top edge, where the title bar is: at least 64 points of it wide and
    // its top row on the display.
    constexpr int grab = 64;
    for (const WindowRect& d : displays) {
        const int left = std::max(window.x, d.x), right = std::min(window.x + window.w, d.x + d.w);
        const bool topInside = window.y >= d.y && window.y < d.y + d.h - grab / 2;
        if (topInside && right - left >= grab) return true;
    }
    return false;
}

WindowPlacement WindowPlacement::Restore(const WindowPlacement& kept, const std::vector<WindowRect>& displays,
                                         const WindowRect& usable) {
    WindowPlacement out;
    out.fullscreen = kept.fullscreen;
    const int w = std::clamp(kept.rect.w, MinimumSize, std::max(MinimumSize, usable.w));
    const int h = std::clamp(kept.rect.h, MinimumSize, std::max(MinimumSize, usable.h));
    const WindowRect there{kept.rect.x, kept.rect.y, w, h};
    out.rect = OnSomeDisplay(there, displays) ? there : Centred(w, h, usable);
    return out;
}

std::optional<WindowPlacement> WindowPlacement::Load(const std::filesystem::path& file) {
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    nlohmann::json doc;
    std::string error;
    // A file on disk is outside input: bounded in size and depth like any other.
    if (!ParseBoundedJson(text.str(), {16 * 1024, JsonLimits::DefaultDepth}, doc, error)) doc = nlohmann::json::value_t::discarded;
    // A whole number that fits 64 signed bits (a larger unsigned one would wrap when read).
    const auto whole = [&doc](const char* key) {
        return doc.contains(key) && doc[key].is_number_integer() &&
               (!doc[key].is_number_unsigned() || doc[key].get<unsigned long long>() <= (1ULL << 62));
    };
    if (doc.is_discarded() || !doc.is_object() || !whole("x") || !whole("y") || !whole("width") ||
        !whole("height") || !doc.contains("fullscreen") || !doc["fullscreen"].is_boolean()) {
        Log().warn("WindowPlacement: {} is not a window placement; the window opens at its first place",
                   file.string());
        return std::nullopt;
    }
    WindowPlacement p;
    const auto num = [&doc](const char* key) { return doc[key].get<long long>(); };
    constexpr long long limit = 1 << 20;
    // No std::abs: it has no result for the lowest 64-bit value.
    const auto far = [](long long v) { return v < -limit || v > limit; };
    if (far(num("x")) || far(num("y")) || num("width") < MinimumSize ||
        num("height") < MinimumSize || num("width") > limit || num("height") > limit) {
        Log().warn("WindowPlacement: {} holds a placement out of range; the window opens at its first place",
                   file.string());
        return std::nullopt;
    }
    p.rect = {static_cast<int>(num("x")), static_cast<int>(num("y")), static_cast<int>(num("width")),
              static_cast<int>(num("height"))};
    p.fullscreen = doc["fullscreen"].get<bool>();
    return p;
}

bool WindowPlacement::Save(const std::filesystem::path& file) const {
    const nlohmann::json doc = {{"x", rect.x}, {"y", rect.y}, {"width", rect.w}, {"height", rect.h},
                                {"fullscreen", fullscreen}};
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    const std::filesystem::path temp = file.string() + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << doc.dump() << "\n";
        if (!out) {
            Log().warn("WindowPlacement: cannot write {}", temp.string());
            return false;
        }
    }
    std::filesystem::rename(temp, file, ec);
    if (ec) {
        Log().warn("WindowPlacement: cannot write {}: {}", file.string(), ec.message());
        std::filesystem::remove(temp, ec);
        return false;
    }
    return true;
}

} // namespace engine
