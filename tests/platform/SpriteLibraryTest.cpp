/*
 * Tests how SVG files and run-time pixels become named sprites, and how the folder they come from
 * is found. The size cases call the static reader on text alone, while the fixture builds a small
 * asset tree under the temp folder, fills it with Write and then loads it. Log lines are counted
 * as part of the result, since a bad file must be reported once and not once per use. The last
 * test loads the real asset folder given by the build, so it depends on the shipped pictures as
 * well as the code.
 */
#include "engine/core/Log.h"
#include "engine/render/SpriteLibrary.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

using engine::SpriteLibrary;
namespace fs = std::filesystem;

struct SizeCase {
    const char* svg;
    bool ok;
    int width, height;
};

class SvgSize : public ::testing::TestWithParam<SizeCase> {};

TEST_P(SvgSize, ReadsTheRootSize) {
    const SizeCase& c = GetParam();
    int w = 0, h = 0;
    std::string error;
    EXPECT_EQ(SpriteLibrary::ReadSvgSize(c.svg, w, h, error), c.ok) << c.svg << " -> " << error;
    if (c.ok) {
        EXPECT_EQ(w, c.width);
        EXPECT_EQ(h, c.height);
    } else {
        EXPECT_FALSE(error.empty());
    }
}

// Accepted sizes are plain numbers or px values in either quote style, with width and height in
// either order; 40.5 is rounded to 41, and the size of the nested rect is not picked up. Refused
// are a missing width even with a viewBox present, units such as % and em, zero, other root
// elements and a root tag cut off before its end.
INSTANTIATE_TEST_SUITE_P(
    Cases, SvgSize,
    ::testing::Values(
        SizeCase{R"(<svg xmlns="http://www.w3.org/2000/svg" width="256" height="128"></svg>)", true, 256, 128},
        SizeCase{"<?xml version=\"1.0\"?>\n<!-- art -->\n<!DOCTYPE svg>\n<svg height='40px' viewBox='0 0 1 1' width='60px'/>",
                 true, 60, 40},
        SizeCase{R"(<svg width = " 40.5 " height="10"><rect width="999" height="999"/></svg>)", true, 41, 10},
        SizeCase{R"(<svg viewBox="0 0 10 10" height="10"></svg>)", false, 0, 0},
        SizeCase{R"(<svg width="50%" height="10"></svg>)", false, 0, 0},
        SizeCase{R"(<svg width="10em" height="10"></svg>)", false, 0, 0},
        SizeCase{R"(<svg width="0" height="10"></svg>)", false, 0, 0},
        SizeCase{R"(<svg width="abc" height="10"></svg>)", false, 0, 0},
        SizeCase{R"(<svgx width="10" height="10"></svgx>)", false, 0, 0},
        SizeCase{R"(<html width="10" height="10">)", false, 0, 0},
        SizeCase{"", false, 0, 0},
        SizeCase{R"(<svg width="10" height="10")", false, 0, 0}));

class SpriteLibraryFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test programs running side by side out of each other's folder; the
        // wipe that follows clears what a crashed run with the same id left behind.
        dir = fs::temp_directory_path() / ("arvella-sprites-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir / "art" / "ui" / "icons");
    }
    void TearDown() override { fs::remove_all(dir); }
    // The temporary stream is closed at the end of the statement, so the text is on disk before a
    // Load that follows.
    void Write(const std::string& rel, const std::string& text) { std::ofstream(dir / "art" / rel) << text; }
    fs::path dir;
};

TEST_F(SpriteLibraryFiles, LoadsNamedSpritesAndReportsABadFileOnce) {
    Write("ui/panel.svg", R"(<svg width="96" height="64"/>)");
    Write("ui/icons/coin.svg", R"(<svg width="48" height="48"/>)");
    Write("ui/broken.svg", R"(<svg viewBox="0 0 10 10"/>)");
    Write("ui/notes.txt", "not a picture");
    Write("slices.json", R"({"ui/panel": [10, 12, 14, 16], "ui/icons/coin": "wide", "ui/none": 4})");
    engine::LogCapture log;
    SpriteLibrary lib;
    // Panel and coin load; broken.svg has only a viewBox, and the .txt and .json files are not
    // pictures.
    EXPECT_EQ(lib.Load(dir), 2);
    EXPECT_EQ(lib.Names(), (std::vector<std::string>{"ui/icons/coin", "ui/panel"}));
    const engine::Sprite* panel = lib.Get("ui/panel");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->texture->width, 96);
    EXPECT_EQ(panel->texture->height, 64);
    // 100 pixels make one world unit, so 96 x 64 pixels give 0.96 x 0.64.
    EXPECT_EQ(panel->WorldSize(), glm::vec2(0.96f, 0.64f));
    EXPECT_EQ(panel->border, glm::vec4(10, 12, 14, 16));
    EXPECT_FALSE(lib.Get("ui/icons/coin")->HasBorder());
    EXPECT_EQ(log.Count("broken.svg"), 1);
    EXPECT_EQ(log.Count("\"ui/icons/coin\""), 1); // the bad slice entry
    EXPECT_EQ(log.Count("\"ui/none\""), 1);       // a slice for a missing sprite

    EXPECT_EQ(lib.Get("ui/missing"), nullptr);
    EXPECT_EQ(lib.Get("ui/missing"), nullptr);
    EXPECT_EQ(log.Count("ui/missing"), 1);
}

TEST_F(SpriteLibraryFiles, RunTimeTexturesKeepTheirAddressWhenReplaced) {
    SpriteLibrary lib;
    const engine::Sprite* first = lib.AddTexture("minimap", 2, 1, std::vector<uint8_t>(8, 255));
    ASSERT_NE(first, nullptr);
    // Copied out now, because first and second turn out to be the same sprite and its version
    // changes with the replacement.
    const int version = first->texture->version;
    const engine::Sprite* second = lib.AddTexture("minimap", 4, 2, std::vector<uint8_t>(32, 0));
    EXPECT_EQ(first, second);
    EXPECT_EQ(second->texture->width, 4);
    EXPECT_GT(second->texture->version, version);

    engine::LogCapture log;
    // Four bytes a pixel: 4 x 4 needs 64 bytes, and 3 are given.
    EXPECT_EQ(lib.AddTexture("bad", 4, 4, std::vector<uint8_t>(3)), nullptr);
    EXPECT_EQ(log.Count("bad"), 1);
}

TEST_F(SpriteLibraryFiles, AssetFolderOverrideWinsOverTheEnvironmentAndTheBuildDefault) {
    ::setenv("ARVELLA_ASSETS", dir.c_str(), 1);
    EXPECT_EQ(SpriteLibrary::ResolveAssetDir({}, "/nowhere"), dir);
    EXPECT_EQ(SpriteLibrary::ResolveAssetDir("/explicit", "/nowhere"), fs::path("/explicit"));
    ::unsetenv("ARVELLA_ASSETS");
    EXPECT_EQ(SpriteLibrary::ResolveAssetDir({}, "/built-in"), fs::path("/built-in"));
}

// An installed tree: <dir>/bin holds the program, <dir>/share/arvella the assets.
TEST_F(SpriteLibraryFiles, AssetFolderIsChosenInOrderOverrideEnvironmentInstalledBuiltIn) {
    fs::create_directories(dir / "bin");
    fs::create_directories(dir / "share" / "arvella");
    // Paths compare by their parts, so the chosen folder has to come back as dir/share/arvella,
    // without a bin/.. step in it.
    const fs::path installed = dir / "share" / "arvella";
    const fs::path bare = dir / "art" / "ui"; // a program folder with no ../share/arvella
    struct Case {
        std::string overrideDir, environment;
        fs::path programDir;
        const char* builtIn;
        fs::path expected;
    };
    // The first three rows drop one source after another; the later ones have no installed folder,
    // and a null or empty built-in path falls back to the relative folder assets.
    const std::vector<Case> cases = {
        {"/explicit", "/from-env", dir / "bin", "/built-in", "/explicit"},
        {"", "/from-env", dir / "bin", "/built-in", "/from-env"},
        {"", "", dir / "bin", "/built-in", installed},
        {"", "", bare, "/built-in", "/built-in"},
        {"", "", {}, "/built-in", "/built-in"},
        {"", "", bare, nullptr, "assets"},
        {"", "", bare, "", "assets"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected.string());
        EXPECT_EQ(SpriteLibrary::ChooseAssetDir(c.overrideDir, c.environment, c.programDir, c.builtIn), c.expected);
    }
}

TEST_F(SpriteLibraryFiles, MissingAssetsNamesEveryAbsentFile) {
    Write("ui/panel.svg", R"(<svg width="96" height="64"/>)");
    fs::create_directories(dir / "art" / "ui" / "folder.svg"); // a folder where a file belongs
    const std::vector<std::string> files = {"art/ui/panel.svg", "art/ui/folder.svg", "palette.json"};
    // The result keeps the order of the list asked for, and a folder does not pass for a file.
    EXPECT_EQ(SpriteLibrary::MissingAssets(dir, files), (std::vector<std::string>{"art/ui/folder.svg", "palette.json"}));
    std::ofstream(dir / "palette.json") << "{}";
    // The folder must go first, or the stream could not create a file of that name.
    fs::remove(dir / "art" / "ui" / "folder.svg");
    std::ofstream(dir / "art" / "ui" / "folder.svg") << "<svg/>";
    EXPECT_TRUE(SpriteLibrary::MissingAssets(dir, files).empty());
    EXPECT_EQ(SpriteLibrary::MissingAssets(dir / "nowhere", files), files);
    EXPECT_EQ(SpriteLibrary::MissingAssets(dir / "palette.json", files), files); // a file, not a folder
}

TEST(SpriteLibraryAssets, EveryShippedPictureHasASize) {
    engine::LogCapture log;
    SpriteLibrary lib;
    const int loaded = lib.Load(ARVELLA_ASSET_DIR);
    EXPECT_GT(loaded, 100);
    // A picture left out would lower the count without failing the check above, so the log is
    // checked too.
    EXPECT_EQ(log.Count("skipping"), 0);
    const engine::Sprite* segment = lib.Get("snake/segment");
    ASSERT_NE(segment, nullptr);
    EXPECT_EQ(segment->PixelWidth(), 256.0f);
    EXPECT_TRUE(lib.Get("ui/panel")->HasBorder());
}

} // namespace
