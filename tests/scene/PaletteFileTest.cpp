/*
 * Writes a small palette file per case, reads it with ReadPaletteFile and compares both the
 * colours and the number of log lines, so that a bad entry costs one line and not the whole
 * palette.
 */
#include "scene/PaletteFile.h"

#include "TempDir.h"

#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace Arvella {
namespace {

struct PaletteCase {
    const char* name;
    const char* text;
    std::vector<glm::vec4> colors;
    int logLines; // lines naming the palette
};

class PaletteFileTest : public ::testing::TestWithParam<PaletteCase> {};

TEST_P(PaletteFileTest, ReadsTheColoursItCanAndLogsTheRest) {
    const PaletteCase& c = GetParam();
    testutil::TempDir dir;
    const auto file = dir / "palette.json";
    std::ofstream(file) << c.text;
    engine::LogCapture log;
    const std::vector<glm::vec4> colors = ReadPaletteFile(file);
    // Has to stop here on a mismatch, or the loop below could index past the shorter list.
    ASSERT_EQ(colors.size(), c.colors.size());
    for (size_t i = 0; i < colors.size(); ++i) {
        for (int k = 0; k < 4; ++k) EXPECT_FLOAT_EQ(colors[i][k], c.colors[i][k]) << "colour " << i;
    }
    EXPECT_EQ(log.Count("palette"), c.logLines);
}

// 0x80 is 128, so #00ff80 gives a blue of 128 / 255. In BadColoursLeftOut a short code, a number
// and a code without # are each skipped with a line, 3 in all, and the last colour is still read.
INSTANTIATE_TEST_SUITE_P(
    Files, PaletteFileTest,
    ::testing::Values(
        PaletteCase{"InOrder", R"({"colors": ["#FF0000", "#00ff80", "#000000"]})",
                    {{1, 0, 0, 1}, {0, 1, 128 / 255.0f, 1}, {0, 0, 0, 1}}, 0},
        PaletteCase{"BadColoursLeftOut", R"({"colors": ["#FF00", 7, "FF0000", "#0000FF"]})", {{0, 0, 1, 1}}, 3},
        PaletteCase{"NoList", R"({"colours": []})", {}, 1},
        PaletteCase{"NotAnObject", R"(["#FF0000"])", {}, 1},
        PaletteCase{"NotJson", "#FF0000", {}, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PaletteFile, AMissingFileGivesNoColours) {
    testutil::TempDir dir;
    engine::LogCapture log;
    EXPECT_TRUE(ReadPaletteFile(dir / "absent.json").empty());
    EXPECT_TRUE(log.Contains("no palette"));
}

} // namespace
} // namespace Arvella
