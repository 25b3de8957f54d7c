#include "engine/platform/SoftwareCompositor.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using engine::SoftImage;
using engine::SoftwareCompositor;

uint32_t Argb(int a, int r, int g, int b) {
    return (uint32_t(a) << 24) | (uint32_t(r) << 16) | (uint32_t(g) << 8) | uint32_t(b);
}

// A target buffer filled with one colour.
struct Canvas {
    int width, height;
    std::vector<uint32_t> pixels;
    Canvas(int w, int h, uint32_t fill) : width(w), height(h), pixels(static_cast<size_t>(w * h), fill) {}
    SoftwareCompositor::Target Target() { return {pixels.data(), width, height, width}; }
    uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y * width + x)]; }
};

SoftImage Solid(int w, int h, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    std::vector<uint8_t> rgba(static_cast<size_t>(w * h * 4));
    for (size_t i = 0; i < rgba.size(); i += 4) {
        rgba[i] = r;
        rgba[i + 1] = g;
        rgba[i + 2] = b;
        rgba[i + 3] = a;
    }
    return SoftImage::FromRgba(w, h, rgba.data());
}

int Channel(uint32_t p, int shift) { return static_cast<int>((p >> shift) & 0xFF); }

TEST(SoftImage, FromRgbaPremultipliesAndClearsTransparentPixels) {
    const uint8_t rgba[8] = {200, 100, 50, 128, 255, 255, 255, 0};
    const SoftImage img = SoftImage::FromRgba(2, 1, rgba);
    EXPECT_EQ(img.pixels[0], Argb(128, 100, 50, 25));
    EXPECT_EQ(img.pixels[1], 0u);
    EXPECT_NE(img.id, SoftImage::FromRgba(2, 1, rgba).id);
}

struct BlendCase {
    const char* name;
    glm::u8vec4 picture; // straight rgba
    glm::u8vec4 tint;
    bool additive;
    int r, g, b; // expected over a (77, 77, 77) background
};

class CompositorBlend : public ::testing::TestWithParam<BlendCase> {};

TEST_P(CompositorBlend, KnownPixel) {
    const BlendCase& c = GetParam();
    // 6 pixels wide: a run of four goes through the vector path, the last two through the tail.
    for (int width : {4, 6}) {
        Canvas canvas(8, 2, Argb(255, 77, 77, 77));
        SoftwareCompositor comp(size_t{1} << 20, 1);
        comp.SetTarget(canvas.Target());
        comp.Blit(Solid(width, 1, c.picture.r, c.picture.g, c.picture.b, c.picture.a), 1, 1, c.tint, c.additive);
        for (int x = 1; x < 1 + width; ++x) {
            const uint32_t p = canvas.At(x, 1);
            EXPECT_NEAR(Channel(p, 16), c.r, 1) << c.name << " x " << x;
            EXPECT_NEAR(Channel(p, 8), c.g, 1) << c.name << " x " << x;
            EXPECT_NEAR(Channel(p, 0), c.b, 1) << c.name << " x " << x;
        }
        EXPECT_EQ(canvas.At(0, 1), Argb(255, 77, 77, 77)) << c.name; // outside the picture
        EXPECT_EQ(canvas.At(1, 0), Argb(255, 77, 77, 77)) << c.name;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CompositorBlend,
    ::testing::Values(BlendCase{"opaque", {200, 100, 0, 255}, {255, 255, 255, 255}, false, 200, 100, 0},
                      BlendCase{"half alpha", {255, 0, 0, 128}, {255, 255, 255, 255}, false, 166, 38, 38},
                      BlendCase{"tinted", {255, 255, 255, 255}, {0, 255, 128, 255}, false, 0, 255, 128},
                      BlendCase{"tint alpha", {255, 255, 255, 255}, {255, 0, 0, 128}, false, 166, 38, 38},
                      BlendCase{"transparent", {255, 255, 255, 0}, {255, 255, 255, 255}, false, 77, 77, 77},
                      BlendCase{"additive", {100, 100, 100, 255}, {255, 255, 255, 255}, true, 177, 177, 177},
                      BlendCase{"additive saturates", {250, 10, 200, 255}, {255, 255, 255, 255}, true, 255, 87, 255},
                      BlendCase{"additive half", {200, 200, 200, 255}, {255, 255, 255, 128}, true, 177, 177, 177}),
    [](const auto& info) {
        std::string n = info.param.name;
        for (char& ch : n)
            if (ch == ' ') ch = '_';
        return n;
    });

TEST(SoftwareCompositor, ResampleCopiesScalesTurnsAndMirrors) {
    // 4 x 2 picture: left half red, right half blue.
    std::vector<uint8_t> rgba(4 * 2 * 4, 0);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) {
            uint8_t* p = &rgba[static_cast<size_t>((y * 4 + x) * 4)];
            p[x < 2 ? 0 : 2] = 255;
            p[3] = 255;
        }
    const SoftImage img = SoftImage::FromRgba(4, 2, rgba.data());
    const uint32_t red = Argb(255, 255, 0, 0), blue = Argb(255, 0, 0, 255);

    SoftImage same = SoftImage::Blank(4, 2);
    SoftwareCompositor::Resample(img, {0, 0, 4, 2}, 4, 2, 0, 0, 0, 0, same);
    EXPECT_EQ(same.pixels, img.pixels);

    SoftImage mirrored = SoftImage::Blank(4, 2);
    SoftwareCompositor::Resample(img, {0, 0, 4, 2}, 4, 2, 0, SoftwareCompositor::FlipHorizontal, 0, 0, mirrored);
    EXPECT_EQ(mirrored.pixels[0], blue);
    EXPECT_EQ(mirrored.pixels[3], red);

    SoftImage half = SoftImage::Blank(2, 1); // each output pixel averages a 2 x 2 block
    SoftwareCompositor::Resample(img, {0, 0, 4, 2}, 2, 1, 0, 0, 0, 0, half);
    EXPECT_EQ(half.pixels[0], red);
    EXPECT_EQ(half.pixels[1], blue);

    // A quarter turn clockwise: the picture's left (red) ends up at the top.
    const int step = SoftwareCompositor::AngleStep(90.0f);
    const glm::ivec2 box = SoftwareCompositor::VariantSize(40, 20, step);
    EXPECT_EQ(box, glm::ivec2(22, 42));
    SoftImage turned = SoftImage::Blank(box.x, box.y);
    SoftwareCompositor::Resample(img, {0, 0, 4, 2}, 40, 20, step, 0, 0, 0, turned);
    const auto at = [&](int x, int y) { return turned.pixels[static_cast<size_t>(y * box.x + x)]; };
    EXPECT_EQ(at(11, 8), red);
    EXPECT_EQ(at(11, 33), blue);
    EXPECT_EQ(at(0, 21), 0u); // outside the turned rectangle
}

TEST(SoftwareCompositor, AngleStepsWrapAround) {
    EXPECT_EQ(SoftwareCompositor::AngleStep(0.9f), 0);
    EXPECT_EQ(SoftwareCompositor::AngleStep(-2.0f), 179);
    EXPECT_EQ(SoftwareCompositor::AngleStep(361.0f), 1);
    EXPECT_EQ(SoftwareCompositor::AngleStep(std::numeric_limits<float>::quiet_NaN()), 0);
}

TEST(SoftwareCompositor, VariantsAreMadeOnceReusedAndDroppedWhenIdle) {
    Canvas canvas(100, 100, Argb(255, 0, 0, 0));
    SoftwareCompositor comp(size_t{1} << 20, 1);
    comp.SetTarget(canvas.Target());
    const SoftImage img = Solid(8, 8, 0, 255, 0, 255);
    for (int frame = 0; frame < 3; ++frame) {
        comp.Draw(img, {0, 0, 8, 8}, {30, 30}, {20, 20}, 0.0f, 0, glm::u8vec4(255), false);
        comp.Draw(img, {0, 0, 8, 8}, {60, 60}, {20, 20}, 0.0f, 0, {255, 0, 0, 255}, false); // same variant, tinted
        comp.Draw(img, {0, 0, 8, 8}, {500, 500}, {20, 20}, 0.0f, 0, glm::u8vec4(255), false); // off screen
        comp.EndFrame();
    }
    EXPECT_EQ(comp.VariantsMade(), 1);
    EXPECT_EQ(comp.VariantCount(), 1u);
    EXPECT_EQ(canvas.At(30, 30), Argb(255, 0, 255, 0));
    EXPECT_EQ(canvas.At(21, 21), Argb(255, 0, 255, 0)); // the 20-pixel square covers 20..39
    EXPECT_EQ(canvas.At(19, 30), Argb(255, 0, 0, 0));
    EXPECT_EQ(canvas.At(60, 60), Argb(255, 0, 0, 0)); // green tinted red = black
    for (int frame = 0; frame < 400; ++frame) comp.EndFrame();
    EXPECT_EQ(comp.VariantCount(), 0u);
    EXPECT_EQ(comp.VariantBytes(), 0u);
}

TEST(SoftwareCompositor, APictureThatKeepsTurningIsResampledOnceAndTurnedAsItIsDrawn) {
    // 4 x 2 picture: left half red, right half blue, drawn 40 x 20 around (50, 50).
    std::vector<uint8_t> rgba(4 * 2 * 4, 0);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) {
            uint8_t* p = &rgba[static_cast<size_t>((y * 4 + x) * 4)];
            p[x < 2 ? 0 : 2] = 255;
            p[3] = 255;
        }
    const SoftImage img = SoftImage::FromRgba(4, 2, rgba.data());
    const uint32_t black = Argb(255, 0, 0, 0), red = Argb(255, 255, 0, 0), blue = Argb(255, 0, 0, 255);
    Canvas canvas(100, 100, black);
    SoftwareCompositor comp(size_t{1} << 20, 1);
    comp.SetTarget(canvas.Target());
    for (int a = 0; a < 360; a += 4) {
        comp.Draw(img, {0, 0, 4, 2}, {50, 50}, {40, 20}, static_cast<float>(a), 0, glm::u8vec4(255), false);
        comp.EndFrame();
    }
    EXPECT_EQ(comp.VariantsMade(), 1);
    // A quarter turn clockwise: the picture's left (red) ends up at the top, its right below.
    std::fill(canvas.pixels.begin(), canvas.pixels.end(), black);
    comp.Draw(img, {0, 0, 4, 2}, {50, 50}, {40, 20}, 90.0f, 0, glm::u8vec4(255), false);
    comp.EndFrame();
    EXPECT_EQ(canvas.At(50, 38), red);
    EXPECT_EQ(canvas.At(50, 62), blue);
    EXPECT_EQ(canvas.At(36, 50), black); // beside the turned rectangle
    EXPECT_EQ(canvas.At(50, 20), black);
}

TEST(SoftwareCompositor, SizesThatSettleTogetherAreMadeAFewAFrame) {
    Canvas canvas(400, 400, Argb(255, 0, 0, 0));
    SoftwareCompositor comp(size_t{64} << 20, 1);
    comp.SetTarget(canvas.Target());
    std::vector<SoftImage> pictures;
    for (int i = 0; i < 12; ++i) pictures.push_back(Solid(8, 8, 10 * i, 255, 0, 255));
    const auto drawAll = [&](float size) {
        for (size_t i = 0; i < pictures.size(); ++i)
            comp.Draw(pictures[i], {0, 0, 8, 8}, {30.0f * static_cast<float>(i) + 30.0f, 200.0f}, {size, size}, 0.0f,
                      0, glm::u8vec4(255), false);
        comp.EndFrame();
    };
    drawAll(20.0f); // new pictures: made at once
    const int64_t first = comp.VariantsMade();
    EXPECT_EQ(first, 12);
    // Then all of them come to rest at 100 x 100 together (a zoom ending).
    std::vector<int64_t> madePerFrame;
    for (int frame = 0; frame < 12; ++frame) {
        const int64_t before = comp.VariantsMade();
        drawAll(100.0f);
        madePerFrame.push_back(comp.VariantsMade() - before);
    }
    EXPECT_EQ(madePerFrame[0], 12); // the first frame draws each from a size step
    for (size_t f = 1; f < madePerFrame.size(); ++f) EXPECT_LE(madePerFrame[f], 5) << f; // then a few exact a frame
    // In the end every one is drawn from its exact size, which is used from then on.
    const int64_t settled = comp.VariantsMade();
    drawAll(100.0f);
    EXPECT_EQ(comp.VariantsMade(), settled);
    EXPECT_EQ(canvas.At(395, 200), Argb(255, 110, 255, 0)); // the last, drawn on top of the others
}

TEST(SoftwareCompositor, CacheStaysWithinItsBudget) {
    Canvas canvas(64, 64, 0);
    SoftwareCompositor comp(64 * 1024, 1); // room for a few 32 x 32 variants
    comp.SetTarget(canvas.Target());
    const SoftImage img = Solid(8, 8, 255, 255, 255, 255);
    for (int size = 20; size < 60; ++size)
        for (int frame = 0; frame < 2; ++frame) { // two frames at a size: it is made exactly
            comp.Draw(img, {0, 0, 8, 8}, {32, 32}, {static_cast<float>(size), 32.0f}, 0.0f, 0, glm::u8vec4(255), false);
            comp.EndFrame();
        }
    EXPECT_LE(comp.VariantBytes(), size_t{64 * 1024});
    EXPECT_GE(comp.VariantsMade(), 40);
}

TEST(SoftwareCompositor, APictureThatKeepsGrowingIsDrawnFromSizeSteps) {
    Canvas canvas(200, 200, Argb(255, 0, 0, 0));
    SoftwareCompositor comp(size_t{16} << 20, 1);
    comp.SetTarget(canvas.Target());
    const SoftImage img = Solid(8, 8, 0, 255, 0, 255);
    for (int size = 40; size < 140; ++size) { // a new size in every frame, as in a zoom
        std::fill(canvas.pixels.begin(), canvas.pixels.end(), Argb(255, 0, 0, 0));
        comp.Draw(img, {0, 0, 8, 8}, {100, 100}, {static_cast<float>(size), static_cast<float>(size)}, 0.0f, 0,
                  glm::u8vec4(255), false);
        comp.EndFrame();
        // Covered where it should be, whatever size it was drawn from.
        const int lo = 100 - size / 2, hi = lo + size - 1;
        ASSERT_EQ(canvas.At(lo + 1, 100), Argb(255, 0, 255, 0)) << size;
        ASSERT_EQ(canvas.At(hi - 1, 100), Argb(255, 0, 255, 0)) << size;
        ASSERT_EQ(canvas.At(lo - 2, 100), Argb(255, 0, 0, 0)) << size;
        ASSERT_EQ(canvas.At(hi + 2, 100), Argb(255, 0, 0, 0)) << size;
    }
    // The first size is made at once (a picture new to the cache), the rest from steps about
    // 9 % apart: far fewer than the 100 sizes drawn.
    EXPECT_LE(comp.VariantsMade(), 20);
}

TEST(SoftwareCompositor, CopiesOfAGrowingPictureAtOtherFractionsOfAPixelShareTheirSizeSteps) {
    // Tiles of a floor during a zoom: one size for all, but each tile's edges fall on other
    // fractions of a pixel, so they cover a pixel more or less in either direction.
    Canvas canvas(600, 600, Argb(255, 0, 0, 0));
    SoftwareCompositor comp(size_t{64} << 20, 1);
    comp.SetTarget(canvas.Target());
    const SoftImage img = Solid(64, 64, 0, 255, 0, 255);
    const auto drawTiles = [&](float size) {
        for (float dx : {0.0f, 0.3f, 0.5f, 0.7f})
            for (float dy : {0.0f, 0.3f, 0.5f, 0.7f})
                comp.Draw(img, {0, 0, 64, 64}, {300.0f + dx, 300.0f + dy}, {size, size}, 0.0f, 0, glm::u8vec4(255),
                          false);
        comp.EndFrame();
    };
    drawTiles(100.0f); // new to the cache: made at once, exactly
    const int64_t first = comp.VariantsMade();
    // A new size in every frame, all within one step of the ladder (209 to 228 pixels).
    for (float size = 210.5f; size < 228.0f; size += 3.0f) drawTiles(size);
    EXPECT_EQ(comp.VariantsMade() - first, 1);
}

TEST(SoftwareCompositor, BandsOnSeveralThreadsDrawTheSameAsOneThread) {
    std::vector<uint32_t> results[2];
    for (int run = 0; run < 2; ++run) {
        Canvas canvas(300, 300, Argb(255, 20, 40, 60));
        SoftwareCompositor comp(size_t{16} << 20, run == 0 ? 1 : 4);
        comp.SetTarget(canvas.Target());
        const SoftImage img = Solid(16, 16, 200, 100, 50, 160);
        for (int i = 0; i < 120; ++i) { // enough pixels for the batch to be split into bands
            const float x = static_cast<float>((i * 37) % 300), y = static_cast<float>((i * 53) % 300);
            comp.Draw(img, {0, 0, 16, 16}, {x, y}, {70.0f, 50.0f}, static_cast<float>(i * 7), i % 4,
                      {static_cast<uint8_t>(i * 4), 255, 128, 200}, i % 3 == 0);
        }
        comp.EndFrame();
        results[run] = canvas.pixels;
    }
    EXPECT_EQ(results[0], results[1]);
    EXPECT_NE(results[0], std::vector<uint32_t>(results[0].size(), Argb(255, 20, 40, 60)));
}

} // namespace
