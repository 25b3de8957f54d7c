#pragma once
// Every picture of the game by name: one Texture + Sprite per SVG file under assets/art,
// named by its path relative to that folder without the extension ("snake/segment",
// "ui/icons/coin"). Only sizes are read here (headless); the platform layer turns the
// files into pixels. Nine-slice borders come from art/slices.json.
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"

#include <glm/glm.hpp>

#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class SpriteLibrary {
public:
    // The library most code uses (the program's scene builder fills it once).
    static SpriteLibrary& Current();

    // Where an installed program keeps its assets, relative to the program's own folder.
    static constexpr const char* InstalledAssetDir = "../share/arvella";

    // The asset folder: `overrideDir` when given, else $ARVELLA_ASSETS, else the installed
    // folder beside the running program (InstalledAssetDir) when it exists, else
    // `compiledDefault` (pass ARVELLA_ASSET_DIR, the source tree), else ./assets.
    static std::filesystem::path ResolveAssetDir(const std::string& overrideDir, const char* compiledDefault);
    // The same rule on explicit inputs (`programDir` empty when unknown); reads only whether
    // programDir/InstalledAssetDir is a folder.
    static std::filesystem::path ChooseAssetDir(const std::string& overrideDir, const std::string& environment,
                                                const std::filesystem::path& programDir, const char* compiledDefault);
    // The entries of `files` (paths relative to `assetDir`) that are not regular files there;
    // all of them when `assetDir` is not a folder.
    static std::vector<std::string> MissingAssets(const std::filesystem::path& assetDir,
                                                  const std::vector<std::string>& files);

    // Reads the root <svg> element's width and height in pixels ("256", "256px", "40.5").
    // False (with `error` saying why) when the root or either size is missing or not a
    // positive pixel length.
    static bool ReadSvgSize(std::string_view svgText, int& width, int& height, std::string& error);

    // Scans `assetDir`/art recursively. Files whose size cannot be read are logged (one
    // line each) and skipped. Returns the number of sprites added.
    int Load(const std::filesystem::path& assetDir);
    // Applies nine-slice borders from a JSON object {"ui/panel": [left, bottom, right, top]
    // or a single number for all four}. Bad entries are logged and skipped.
    int ApplySlices(std::string_view json);

    // nullptr (and one log line per name) when there is no such sprite.
    const Sprite* Get(const std::string& name) const;
    const Texture* GetTexture(const std::string& name) const;
    bool Has(const std::string& name) const { return _entries.count(name) != 0; }

    // Adds or replaces a picture made at run time from RGBA pixels (width * height * 4).
    // Replacing keeps the same Texture/Sprite objects, so pointers held elsewhere stay valid.
    const Sprite* AddTexture(const std::string& name, int width, int height, std::vector<uint8_t> rgba,
                             glm::vec4 border = glm::vec4(0.0f));

    // All names in sorted order, optionally only those beginning with `prefix`.
    std::vector<std::string> Names(std::string_view prefix = {}) const;
    size_t Count() const { return _entries.size(); }
    const std::filesystem::path& AssetDir() const { return _assetDir; }
    void Clear();

private:
    struct Entry {
        Texture texture;
        Sprite sprite;
    };
    Entry& MakeEntry(const std::string& name);

    std::filesystem::path _assetDir;
    std::map<std::string, std::unique_ptr<Entry>> _entries;
    mutable std::set<std::string> _reportedMissing;
};

} // namespace engine
