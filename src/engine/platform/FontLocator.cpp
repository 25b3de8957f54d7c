/*
 * Asks fontconfig for the closest match to a family, weight and slant, checks that the file it
 * names exists, and keeps the answer in a map shared by all callers for the life of the process.
 */
#include "engine/platform/FontLocator.h"

#include "engine/core/Log.h"

#include <fontconfig/fontconfig.h>

#include <filesystem>
#include <map>
#include <mutex>

namespace engine {

std::string FontLocator::Find(const std::string& family, bool bold, bool italic) {
    static std::mutex mutex;
    static std::map<std::string, std::string> found;
    // The style is part of the key, so each variant is searched for separately: "DejaVu Sans" in
    // bold italic becomes "DejaVu Sans:bold:italic".
    const std::string key = family + (bold ? ":bold" : "") + (italic ? ":italic" : "");
    std::lock_guard<std::mutex> lock(mutex);
    if (auto it = found.find(key); it != found.end()) return it->second;

    std::string path;
    if (FcInit()) {
        FcPattern* pattern = FcPatternCreate();
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
        FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
        FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
        FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
        // FcFontMatch expects a pattern that has been through both substitutions, first the
        // configured aliases and then the defaults for what is still unset.
        FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result = FcResultNoMatch;
        if (FcPattern* match = FcFontMatch(nullptr, pattern, &result)) {
            FcChar8* file = nullptr;
            FcChar8* matchedFamily = nullptr;
            if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file) {
                // The string belongs to the match, so it is copied before FcPatternDestroy frees
                // it.
                path = reinterpret_cast<const char*>(file);
                if (FcPatternGetString(match, FC_FAMILY, 0, &matchedFamily) == FcResultMatch && matchedFamily &&
                    family != reinterpret_cast<const char*>(matchedFamily))
                    Log().info("FontLocator: \"{}\" not installed, using \"{}\"", family,
                               reinterpret_cast<const char*>(matchedFamily));
            }
            FcPatternDestroy(match);
        }
        FcPatternDestroy(pattern);
    }
    std::error_code ec;
    if (path.empty() || !std::filesystem::exists(path, ec)) {
        Log().error("FontLocator: no font file for \"{}\"", key);
        path.clear();
    }
    // A miss is stored as "" too, so it is searched for and logged once per key, and a font
    // installed later is not noticed until the program restarts.
    found[key] = path;
    return path;
}

} // namespace engine
