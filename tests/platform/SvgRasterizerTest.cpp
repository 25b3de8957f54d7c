/*
 * Draws small SVG texts and files into RGBA images, reads them back through the file cache and
 * saves a rendered frame as PNG, checking single pixels of the results. The cache folder is set
 * through a static call, so the test that turns it on also turns it off before deleting the
 * folder. The screenshot test takes its scene and renderer from RenderFixture and decodes the
 * saved file with SDL_image, to compare what was really written.
 */
#include "RenderFixture.h"

#include "engine/core/FileCache.h"
#include "engine/core/Log.h"
#include "engine/platform/SvgRasterizer.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"

#include <SDL_image.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

namespace platform_test {
namespace {

const char* kHalfRed = R"(<svg xmlns="http://www.w3.org/2000/svg" width="20" height="10" viewBox="0 0 20 10">
  <rect x="0" y="0" width="10" height="10" fill="#ff0000"/>
  <rect x="10" y="0" width="10" height="10" fill="#0000ff" fill-opacity="0.5"/>
</svg>)";

TEST(SvgRasterizer, DrawsAtTheRequestedScaleWithStraightAlpha) {
    const engine::RasterImage img = engine::SvgRasterizer::RasterizeData(kHalfRed, "half", 20, 10, 2.0f);
    ASSERT_EQ(img.width, 40);
    ASSERT_EQ(img.height, 20);
    // Rows follow each other without padding, four bytes a pixel: (5, 10) in the 40-wide image
    // starts at byte (10 * 40 + 5) * 4 = 1620.
    auto px = [&](int x, int y) { return &img.rgba[static_cast<size_t>((y * img.width + x) * 4)]; };
    EXPECT_EQ(px(5, 10)[0], 255);
    EXPECT_EQ(px(5, 10)[3], 255);
    // Half-transparent blue keeps its full colour value (not premultiplied).
    EXPECT_EQ(px(30, 10)[2], 255);
    // 0.5 * 255 is 127.5, so rounding either way is accepted.
    EXPECT_NEAR(px(30, 10)[3], 128, 1);
}

TEST(SvgRasterizer, BadInputGivesAnEmptyImageAndALogLine) {
    engine::LogCapture log;
    EXPECT_TRUE(engine::SvgRasterizer::RasterizeData("<svg", "broken", 10, 10, 1.0f).Empty());
    EXPECT_TRUE(engine::SvgRasterizer::Rasterize("/no/such/file.svg", 10, 10, 1.0f).Empty());
    EXPECT_EQ(log.Count("broken"), 1);
    EXPECT_EQ(log.Count("/no/such/file.svg"), 1);
}

TEST(SvgRasterizer, KeptPicturesAreReadBackAndABadOneIsDrawnAgain) {
    const auto dir = std::filesystem::temp_directory_path() / ("arvella-raster-cache-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const auto svg = dir / "half.svg";
    {
        std::ofstream(svg) << kHalfRed;
    }
    // A folder of its own, so that half.svg beside it is not counted as an entry below.
    engine::FileCache::SetCurrent(dir / "cache");
    const engine::RasterImage made = engine::SvgRasterizer::Rasterize(svg.string(), 20, 10, 2.0f);
    ASSERT_EQ(made.width, 40);
    std::vector<std::filesystem::path> kept;
    for (const auto& e : std::filesystem::directory_iterator(dir / "cache")) kept.push_back(e.path());
    ASSERT_EQ(kept.size(), 1u);
    // Read back: the same pixels, without librsvg (the SVG is gone from its file, the
    // entry is keyed by its bytes, so a changed file would not find it).
    EXPECT_EQ(engine::SvgRasterizer::Rasterize(svg.string(), 20, 10, 2.0f).rgba, made.rgba);
    // Another size is another entry.
    EXPECT_EQ(engine::SvgRasterizer::Rasterize(svg.string(), 20, 10, 1.0f).width, 20);
    // A damaged entry is drawn again, with one line, and kept anew.
    std::filesystem::resize_file(kept[0], 100);
    {
        engine::LogCapture log;
        EXPECT_EQ(engine::SvgRasterizer::Rasterize(svg.string(), 20, 10, 2.0f).rgba, made.rgba);
        EXPECT_EQ(log.Lines().size(), 1u);
    }
    // The path is the old one, so the new entry has replaced the 100 damaged bytes under the same
    // name.
    EXPECT_GT(std::filesystem::file_size(kept[0]), 100u);
    engine::FileCache::SetCurrent({});
    std::filesystem::remove_all(dir);
}

class Screenshot : public RenderFixture {};

TEST_F(Screenshot, SavesThePixelsOfTheFrameAsPng) {
    auto* cam = scene->CreateNode("Camera")->AddComponent<engine::Camera>();
    cam->orthographicSize = 1.0f;
    cam->backgroundColor = {0.0f, 0.0f, 0.0f, 1.0f};
    auto* r = scene->CreateNode("Red")->AddComponent<engine::SpriteRenderer>();
    // At 100 pixels a unit the sprite is 1 x 2 units; centred on x = -0.5 it reaches from -1 to 0
    // in a view 2 units high.
    r->sprite = Solid("red", 100, 200, {255, 0, 0, 255}); // covers the left half of the screen
    r->GetNode().SetLocalPosition(-0.5f, 0.0f);
    renderer->Render(*scene);
    const auto file = std::filesystem::temp_directory_path() / ("arvella-shot-" + std::to_string(::getpid()) + ".png");
    ASSERT_TRUE(renderer->SaveScreenshot(file));
    SDL_Surface* loaded = IMG_Load(file.string().c_str());
    ASSERT_NE(loaded, nullptr);
    // The loaded format depends on the file; after this each pixel is one 32-bit value with alpha
    // on top, which the mask 0xFFFFFF drops.
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    ASSERT_NE(argb, nullptr);
    EXPECT_EQ(argb->w, kSize);
    EXPECT_EQ(argb->h, kSize);
    // pitch is the row length in bytes and may exceed the width, so a quarter of it is the step
    // between rows in pixels.
    const auto* row = static_cast<const uint32_t*>(argb->pixels) + (kSize / 2) * (argb->pitch / 4);
    EXPECT_EQ(row[50] & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(row[150] & 0xFFFFFF, 0x000000u);
    SDL_FreeSurface(argb);
    SDL_FreeSurface(loaded);
    std::filesystem::remove(file);
}

} // namespace
} // namespace platform_test
