#include "engine/platform/SoftwareCompositor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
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

TEST(SoftImage, KnowsWhenEveryPixelIsOpaque) {
    struct Case {
        const char* name;
        uint8_t alpha0, alpha1;
        bool opaque;
    };
    for (const Case& c : {Case{"all opaque", 255, 255, true}, Case{"one nearly opaque", 255, 254, false},
                          Case{"one transparent", 0, 255, false}}) {
        SCOPED_TRACE(c.name);
        const uint8_t rgba[8] = {10, 20, 30, c.alpha0, 40, 50, 60, c.alpha1};
        EXPECT_EQ(SoftImage::FromRgba(2, 1, rgba).opaque, c.opaque);
        // The same pixels as 0xAARRGGBB rows (with one pixel of padding a row) give the same picture.
        const uint32_t argb[3] = {Argb(c.alpha0, 10, 20, 30), Argb(c.alpha1, 40, 50, 60), 0xDEADBEEFu};
        const SoftImage fromArgb = SoftImage::FromArgb(2, 1, argb, 3);
        EXPECT_EQ(fromArgb.opaque, c.opaque);
        EXPECT_EQ(fromArgb.pixels, SoftImage::FromRgba(2, 1, rgba).pixels);
        SoftImage marked = fromArgb;
        marked.opaque = !c.opaque;
        marked.MarkOpaque();
        EXPECT_EQ(marked.opaque, c.opaque);
    }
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

// An opaque picture drawn plainly is copied over what is under it, at its own size, at a settled
// size and while its size keeps changing; tinted, faded or added it is still blended.
TEST(SoftwareCompositor, OpaquePicturesCoverWhatIsUnderThemUnlessTintedOrAdded) {
    std::vector<uint8_t> rgba(16 * 16 * 4);
    for (size_t i = 0; i < rgba.size(); ++i) rgba[i] = i % 4 == 3 ? 255 : static_cast<uint8_t>(i * 37 % 256);
    const SoftImage img = SoftImage::FromRgba(16, 16, rgba.data());
    ASSERT_TRUE(img.opaque);
    const uint32_t under = Argb(255, 90, 60, 30);
    const auto draw = [&](float size, glm::u8vec4 tint, bool additive, int frames) {
        Canvas canvas(64, 64, under);
        SoftwareCompositor comp(size_t{4} << 20, 1);
        comp.SetTarget(canvas.Target());
        for (int f = 0; f < frames; ++f) {
            comp.Draw(img, {0, 0, 16, 16}, {32, 32}, {size + static_cast<float>(f), size + static_cast<float>(f)}, 0.0f, 0,
                      tint, additive);
            comp.EndFrame();
        }
        return canvas;
    };
    // At its own size every pixel is the picture's.
    const Canvas own = draw(16.0f, glm::u8vec4(255), false, 1);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) ASSERT_EQ(own.At(24 + x, 24 + y), img.pixels[static_cast<size_t>(y * 16 + x)]);
    // Larger, settled or still growing: nothing of what was under shows inside the picture.
    for (int frames : {1, 4}) {
        const Canvas big = draw(30.0f, glm::u8vec4(255), false, frames);
        const int half = (30 + frames - 1) / 2;
        for (int y = 32 - half + 1; y < 32 + half - 1; ++y)
            for (int x = 32 - half + 1; x < 32 + half - 1; ++x) ASSERT_EQ(big.At(x, y) >> 24, 255u) << x << "," << y;
        EXPECT_NE(big.At(32, 32), under);
    }
    // Faded, the background shows through; added, it brightens what is under.
    const Canvas faded = draw(16.0f, {255, 255, 255, 128}, false, 1);
    const Canvas added = draw(16.0f, glm::u8vec4(255), true, 1);
    for (int i = 0; i < 16; ++i) {
        const uint32_t p = img.pixels[static_cast<size_t>(i * 17)];
        const uint32_t f = faded.At(24 + i, 24 + i), a = added.At(24 + i, 24 + i);
        EXPECT_NEAR(Channel(f, 16), (Channel(p, 16) + 90) / 2, 2) << i;
        EXPECT_EQ(Channel(a, 16), std::min(255, Channel(p, 16) + 90)) << i;
    }
}

// Turned pictures are sampled bilinearly (a texel's colour and alpha weighted by how near the
// sample point is), whatever the span's length and wherever it starts.
TEST(SoftwareCompositor, TurnedPicturesAreBilinearSamplesOfThePicture) {
    const int w = 22, h = 13; // sizes of the size ladder: the picture is its own variant
    std::vector<uint8_t> rgba(static_cast<size_t>(w * h * 4));
    for (size_t i = 0; i < rgba.size(); ++i) rgba[i] = static_cast<uint8_t>((i * 97 + i / 7 * 13) % 256);
    const SoftImage img = SoftImage::FromRgba(w, h, rgba.data());
    const auto texel = [&](int x, int y) -> glm::vec4 {
        if (x < 0 || y < 0 || x >= w || y >= h) return glm::vec4(0.0f);
        const uint32_t p = img.pixels[static_cast<size_t>(y * w + x)];
        return {Channel(p, 16), Channel(p, 8), Channel(p, 0), Channel(p, 24)};
    };
    for (float angle : {30.0f, 100.0f, 226.0f, 318.0f}) {
        for (glm::vec2 centre : {glm::vec2(40.0f, 30.0f), glm::vec2(41.5f, 30.5f), glm::vec2(3.0f, 5.0f)}) {
            SCOPED_TRACE(testing::Message() << "angle " << angle << " centre " << centre.x << "," << centre.y);
            Canvas canvas(80, 60, 0u);
            SoftwareCompositor comp(size_t{4} << 20, 1);
            comp.SetTarget(canvas.Target());
            comp.Draw(img, {0, 0, w, h}, centre, {w, h}, angle, 0, glm::u8vec4(255), false);
            comp.EndFrame();
            const float rad = SoftwareCompositor::AngleStep(angle) * SoftwareCompositor::AngleStepDegrees * 0.0174532925f;
            const glm::ivec2 box = SoftwareCompositor::VariantSize(w, h, SoftwareCompositor::AngleStep(angle));
            const float cx = std::round(centre.x - box.x * 0.5f) + box.x * 0.5f;
            const float cy = std::round(centre.y - box.y * 0.5f) + box.y * 0.5f;
            int checked = 0;
            for (int y = 0; y < canvas.height; ++y)
                for (int x = 0; x < canvas.width; ++x) {
                    const float px = x + 0.5f - cx, py = y + 0.5f - cy;
                    const float u = px * std::cos(rad) + py * std::sin(rad) + w * 0.5f - 0.5f;
                    const float v = -px * std::sin(rad) + py * std::cos(rad) + h * 0.5f - 0.5f;
                    const int iu = static_cast<int>(std::floor(u)), iv = static_cast<int>(std::floor(v));
                    const float fu = u - iu, fv = v - iv;
                    if (std::abs(x + 0.5f - cx) > box.x * 0.5f - 1 || std::abs(y + 0.5f - cy) > box.y * 0.5f - 1) continue;
                    const glm::vec4 want = glm::mix(glm::mix(texel(iu, iv), texel(iu + 1, iv), fu),
                                                    glm::mix(texel(iu, iv + 1), texel(iu + 1, iv + 1), fu), fv);
                    const uint32_t got = canvas.At(x, y);
                    const glm::vec4 have(Channel(got, 16), Channel(got, 8), Channel(got, 0), Channel(got, 24));
                    for (int k = 0; k < 4; ++k) ASSERT_NEAR(have[k], want[k], 2.0f) << x << "," << y << " channel " << k;
                    ++checked;
                }
            EXPECT_GT(checked, 100);
        }
    }
}

TEST(SoftwareCompositor, BandsOnSeveralThreadsDrawTheSameAsOneThread) {
    std::vector<uint32_t> results[2];
    for (int run = 0; run < 2; ++run) {
        Canvas canvas(300, 300, Argb(255, 20, 40, 60));
        SoftwareCompositor comp(size_t{16} << 20, run == 0 ? 1 : 4);
        comp.SetTarget(canvas.Target());
        const SoftImage img = Solid(16, 16, 200, 100, 50, 160);
        for (int i = 0; i < 1400; ++i) { // enough pixels for the batch to be split into bands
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
