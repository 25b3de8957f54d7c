/*
 * Fills a table of pictures by name and answers lookups from it. Load walks the art folder, takes
 * each size from the SVG's root tag through ReadSvgSize and the text helpers, stores a texture and
 * sprite pair, then passes slices.json to ApplySlices, which changes only entries already present.
 * AddTexture puts run-time pixels into the same table. Entries are rewritten in place, so pointers
 * handed out hold until Clear or the end of the library.
 */
#include "engine/render/SpriteLibrary.h"

#include "engine/core/BoundedJson.h"
#include "engine/core/Log.h"
#include "engine/core/ProgramDir.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace engine {
namespace fs = std::filesystem;

namespace {

bool ReadFile(const fs::path& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream ss;
    // An empty file inserts nothing and only sets the fail state of `ss`, so `out` becomes empty
    // and the result is still true.
    ss << in.rdbuf();
    out = ss.str();
    return true;
}

// Finds the start of the root element's tag, skipping the prolog, comments, doctype
// and processing instructions. npos when there is no element.
size_t FindRootTag(std::string_view text) {
    size_t i = 0;
    while (true) {
        i = text.find('<', i);
        // A '<' as the last character cannot open a tag, so it counts as no element.
        if (i == std::string_view::npos || i + 1 >= text.size()) return std::string_view::npos;
        const std::string_view rest = text.substr(i);
        if (rest.starts_with("<?")) {
            const size_t e = text.find("?>", i);
            if (e == std::string_view::npos) return e;
            i = e + 2;
        } else if (rest.starts_with("<!--")) {
            // Comments are tested before the general "<!" case because they may contain '>' and
            // have to be skipped up to "-->".
            const size_t e = text.find("-->", i);
            if (e == std::string_view::npos) return e;
            i = e + 3;
        } else if (rest.starts_with("<!")) {
            const size_t e = text.find('>', i);
            if (e == std::string_view::npos) return e;
            i = e + 1;
        } else {
            return i;
        }
    }
}

// Value of attribute `name` inside a tag's text; false when absent.
bool FindAttribute(std::string_view tag, std::string_view name, std::string& value) {
    // Attributes are read one after another instead of searching for the name, so "stroke-width"
    // is not taken for "width", nor is text inside another attribute's value.
    size_t i = 0;
    while (i < tag.size()) {
        // skip to the next attribute name
        while (i < tag.size() && (std::isspace(static_cast<unsigned char>(tag[i])) != 0)) ++i;
        const size_t nameStart = i;
        while (i < tag.size() && tag[i] != '=' && std::isspace(static_cast<unsigned char>(tag[i])) == 0) ++i;
        const std::string_view attr = tag.substr(nameStart, i - nameStart);
        while (i < tag.size() && std::isspace(static_cast<unsigned char>(tag[i])) != 0) ++i;
        // A name without '=' has no value and is passed over; the '/' of a self-closing tag ends
        // up here too.
        if (i >= tag.size() || tag[i] != '=') {
            if (i == nameStart) ++i; // stray character
            continue;
        }
        ++i;
        while (i < tag.size() && std::isspace(static_cast<unsigned char>(tag[i])) != 0) ++i;
        if (i >= tag.size()) return false;
        const char quote = tag[i];
        std::string_view val;
        if (quote == '"' || quote == '\'') {
            // The closing quote must be the same kind as the opening one, so the other kind may
            // appear inside the value.
            const size_t end = tag.find(quote, i + 1);
            if (end == std::string_view::npos) return false;
            val = tag.substr(i + 1, end - i - 1);
            i = end + 1;
        } else {
            const size_t start = i;
            while (i < tag.size() && std::isspace(static_cast<unsigned char>(tag[i])) == 0) ++i;
            val = tag.substr(start, i - start);
        }
        if (attr == name) {
            value.assign(val);
            return true;
        }
    }
    return false;
}

// "256", " 256px ", "40.5" -> pixels (rounded up); false for other units or non-positive values.
bool ParsePixelLength(std::string text, int& out) {
    // The parameter is unsigned char because std::isspace is undefined for negative values, which
    // a plain char can hold for non-ASCII bytes.
    auto notSpace = [](unsigned char c) { return std::isspace(c) == 0; };
    text.erase(text.begin(), std::find_if(text.begin(), text.end(), notSpace));
    text.erase(std::find_if(text.rbegin(), text.rend(), notSpace).base(), text.end());
    // Only the unit is cut, not a space before it: "12 px" becomes "12 ", which the full-match
    // test below refuses.
    if (text.size() > 2 && text.ends_with("px")) text.resize(text.size() - 2);
    if (text.empty()) return false;
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    // The number must use up the whole text, so "50%" and "10mm" fail here, as does anything above
    // 16384.
    if (end != text.c_str() + text.size() || !std::isfinite(v) || v <= 0.0 || v > 16384.0) return false;
    // The small subtraction keeps rounding noise from adding a pixel: 256.0000001 gives 256, while
    // 40.5 gives 41.
    out = static_cast<int>(std::ceil(v - 1e-6));
    // A tiny value such as 0.0000005 passes the range test but rounds to 0, and is refused here.
    return out > 0;
}

} // namespace

SpriteLibrary& SpriteLibrary::Current() {
    static SpriteLibrary library;
    return library;
}

fs::path SpriteLibrary::ResolveAssetDir(const std::string& overrideDir, const char* compiledDefault) {
    const char* env = std::getenv("ARVELLA_ASSETS");
    // An unset variable becomes an empty string, which ChooseAssetDir treats as not given.
    return ChooseAssetDir(overrideDir, env ? env : "", ProgramDir(), compiledDefault);
}

fs::path SpriteLibrary::ChooseAssetDir(const std::string& overrideDir, const std::string& environment,
                                       const fs::path& programDir, const char* compiledDefault) {
    // The override and the environment value are returned without checking that they exist; only
    // the installed folder is tested.
    if (!overrideDir.empty()) return overrideDir;
    if (!environment.empty()) return environment;
    if (!programDir.empty()) {
        std::error_code ec;
        // The ".." is resolved in the text alone: /usr/bin gives /usr/share/arvella.
        const fs::path installed = (programDir / InstalledAssetDir).lexically_normal();
        if (fs::is_directory(installed, ec)) return installed;
    }
    if (compiledDefault && *compiledDefault) return compiledDefault;
    return "assets";
}

std::vector<std::string> SpriteLibrary::MissingAssets(const fs::path& assetDir, const std::vector<std::string>& files) {
    std::error_code ec;
    if (!fs::is_directory(assetDir, ec)) return files;
    std::vector<std::string> missing;
    // The error_code form does not throw, so a file that cannot be queried simply counts as
    // missing.
    for (const std::string& file : files)
        if (!fs::is_regular_file(assetDir / file, ec)) missing.push_back(file);
    return missing;
}

bool SpriteLibrary::ReadSvgSize(std::string_view text, int& width, int& height, std::string& error) {
    const size_t start = FindRootTag(text);
    if (start == std::string_view::npos) {
        error = "no root element";
        return false;
    }
    const size_t end = text.find('>', start);
    if (end == std::string_view::npos) {
        error = "unterminated root element";
        return false;
    }
    std::string_view tag = text.substr(start + 1, end - start - 1);
    // The name must end right after "svg": "svg/" passes, while "svgx" and a prefixed "svg:svg"
    // are refused.
    if (!tag.starts_with("svg") || (tag.size() > 3 && std::isspace(static_cast<unsigned char>(tag[3])) == 0 &&
                                    tag[3] != '/')) {
        error = "root element is not <svg>";
        return false;
    }
    tag.remove_prefix(3);
    std::string w, h;
    // Both attributes are required; a viewBox is not used in their place.
    if (!FindAttribute(tag, "width", w) || !FindAttribute(tag, "height", h)) {
        error = "root <svg> has no width/height";
        return false;
    }
    // When only the height is bad, `width` has already been written, so the outputs count only if
    // the result is true.
    if (!ParsePixelLength(w, width) || !ParsePixelLength(h, height)) {
        error = "width/height is not a positive pixel size (\"" + w + "\" x \"" + h + "\")";
        return false;
    }
    return true;
}

// Returns the existing entry or creates an empty one. The unique_ptr keeps its address fixed,
// which matters because the sprite points to the texture in the same entry.
SpriteLibrary::Entry& SpriteLibrary::MakeEntry(const std::string& name) {
    auto& slot = _entries[name];
    if (!slot) slot = std::make_unique<Entry>();
    return *slot;
}

// Adds to what the table already holds; entries from an earlier call stay unless Clear runs first.
// The asset folder is remembered even when it has no art folder and 0 is returned.
int SpriteLibrary::Load(const fs::path& assetDir) {
    _assetDir = assetDir;
    const fs::path art = assetDir / "art";
    std::error_code ec;
    if (!fs::is_directory(art, ec)) {
        Log().error("SpriteLibrary: no art folder at {}", art.string());
        return 0;
    }
    std::vector<fs::path> files;
    // An error while walking ends the loop without throwing, and the files found so far are still
    // loaded.
    for (fs::recursive_directory_iterator it(art, fs::directory_options::skip_permission_denied, ec), endIt;
         !ec && it != endIt; it.increment(ec)) {
        if (it->is_regular_file(ec) && it->path().extension() == ".svg") files.push_back(it->path());
    }
    // Directory order is unspecified; sorting makes the order of loading and of log lines
    // repeatable.
    std::sort(files.begin(), files.end());
    int added = 0;
    for (const auto& file : files) {
        // generic_string gives '/' separators on every platform, so art/ui/icons/coin.svg is named
        // "ui/icons/coin".
        std::string name = fs::relative(file, art, ec).replace_extension().generic_string();
        std::string text, error;
        int w = 0, h = 0;
        if (!ReadFile(file, text)) {
            Log().error("SpriteLibrary: cannot read {}", file.string());
            continue;
        }
        if (!ReadSvgSize(text, w, h, error)) {
            Log().error("SpriteLibrary: skipping {}: {}", file.string(), error);
            continue;
        }
        Entry& e = MakeEntry(name);
        e.texture = Texture{};
        e.texture.name = name;
        e.texture.sourcePath = file.string();
        e.texture.width = w;
        e.texture.height = h;
        // The reset also drops earlier borders and the texture pointer, so the pointer is set
        // again below and the borders come back only through ApplySlices.
        e.sprite = Sprite{};
        e.sprite.name = name;
        e.sprite.texture = &e.texture;
        e.sprite.rect = {0.0f, 0.0f, static_cast<float>(w), static_cast<float>(h)};
        ++added;
    }
    std::string slices;
    // This has to follow the loop, since slices are matched against loaded names. Without a
    // readable slices.json the borders of the loaded sprites stay zero.
    if (ReadFile(art / "slices.json", slices)) ApplySlices(slices);
    Log().info("SpriteLibrary: {} sprites from {}", added, art.string());
    return added;
}

int SpriteLibrary::ApplySlices(std::string_view json) {
    nlohmann::json doc;
    std::string error;
    if (!ParseBoundedJson(json, {1024 * 1024, JsonLimits::DefaultDepth}, doc, error) || !doc.is_object()) {
        Log().error("SpriteLibrary: slices.json is not a JSON object{}", error.empty() ? "" : " (" + error + ")");
        return 0;
    }
    int applied = 0;
    for (const auto& [name, value] : doc.items()) {
        if (!name.empty() && name[0] == '_') continue; // comments
        glm::vec4 border(0.0f);
        bool ok = false;
        if (value.is_number()) {
            border = glm::vec4(value.get<float>());
            ok = true;
        } else if (value.is_array() && value.size() == 4) {
            // All four types are checked before get<float>, which throws on a value that is not a
            // number.
            ok = std::all_of(value.begin(), value.end(), [](const auto& v) { return v.is_number(); });
            if (ok) border = {value[0].get<float>(), value[1].get<float>(), value[2].get<float>(), value[3].get<float>()};
        }
        if (ok) ok = border.x >= 0 && border.y >= 0 && border.z >= 0 && border.w >= 0;
        auto it = _entries.find(name);
        if (!ok) {
            Log().error("SpriteLibrary: bad slice entry for \"{}\" (want [left, bottom, right, top])", name);
            continue;
        }
        if (it == _entries.end()) {
            Log().warn("SpriteLibrary: slice entry for unknown sprite \"{}\"", name);
            continue;
        }
        Sprite& s = it->second->sprite;
        // Opposite insets may meet but not overlap: on a sprite 64 pixels wide, 32 + 32 passes and
        // 40 + 30 is refused. A refused entry leaves the sprite's current border alone.
        if (border.x + border.z > s.rect.z || border.y + border.w > s.rect.w) {
            Log().error("SpriteLibrary: slice borders of \"{}\" exceed its size", name);
            continue;
        }
        s.border = border;
        ++applied;
    }
    return applied;
}

const Sprite* SpriteLibrary::Get(const std::string& name) const {
    auto it = _entries.find(name);
    if (it != _entries.end()) return &it->second->sprite;
    // insert reports true only for a name not yet in the set, which limits the log to one line per
    // name. The set is mutable so that this const lookup can record it.
    if (_reportedMissing.insert(name).second) Log().error("SpriteLibrary: no sprite named \"{}\"", name);
    return nullptr;
}

const Texture* SpriteLibrary::GetTexture(const std::string& name) const {
    // Going through Get means a missing name is logged here under the same once-per-name rule.
    const Sprite* s = Get(name);
    return s ? s->texture : nullptr;
}

const Sprite* SpriteLibrary::AddTexture(const std::string& name, int width, int height, std::vector<uint8_t> rgba,
                                        glm::vec4 border) {
    // The sides are checked first so that a negative one is never cast to a huge size_t, and the
    // casts keep the product from overflowing int. A 100 x 50 picture needs exactly 20000 bytes.
    if (width < 1 || height < 1 || rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
        Log().error("SpriteLibrary: run-time texture \"{}\" has a bad size ({} x {}, {} bytes)", name, width, height,
                    rgba.size());
        return nullptr;
    }
    Entry& e = MakeEntry(name);
    // The version rises by one with each replacement, marking that the pixels under an unchanged
    // Texture pointer are new.
    const int version = e.texture.version + 1;
    e.texture.name = name;
    e.texture.sourcePath.clear();
    e.texture.width = width;
    e.texture.height = height;
    e.texture.rgba = std::move(rgba);
    e.texture.version = version;
    e.sprite.name = name;
    e.sprite.texture = &e.texture;
    // The sprite is not reset as in Load, so a replaced one keeps its pivot and pixelsPerUnit.
    e.sprite.rect = {0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height)};
    e.sprite.border = border;
    _reportedMissing.erase(name);
    return &e.sprite;
}

std::vector<std::string> SpriteLibrary::Names(std::string_view prefix) const {
    std::vector<std::string> out;
    // The map iterates in key order, which gives the sorted result; an empty prefix matches every
    // name.
    for (const auto& [name, entry] : _entries)
        if (name.starts_with(prefix)) out.push_back(name);
    return out;
}

void SpriteLibrary::Clear() {
    // This destroys the entries, so Sprite and Texture pointers obtained earlier must not be used
    // afterwards.
    _entries.clear();
    _reportedMissing.clear();
    _assetDir.clear();
}

} // namespace engine
