#include "RenderFixture.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include "TempDir.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <iterator>
#include <fstream>
#include <string>

namespace platform_test {
namespace {

using engine::Image;
using engine::ImageType;
using engine::Node;
using engine::RectTransform;

const glm::ivec3 kBackground{0, 0, 0};

// An overlay canvas without a scaler: one canvas unit per pixel, origin at the screen centre.
class UiRender : public RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        canvasNode = scene->CreateNode("Canvas");
        RectTransform::Of(*canvasNode);
        canvasNode->AddComponent<engine::Canvas>();
    }
    // A node whose rectangle covers screen pixels [x, x + w) x [y, y + h).
    Node* Rect(int x, int y, int w, int h) {
        Node* n = scene->CreateNode("Ui", canvasNode);
        auto* rt = RectTransform::Of(*n);
        rt->anchorMin = rt->anchorMax = {0.0f, 1.0f}; // top-left corner of the screen
        rt->pivot = {0.0f, 1.0f};
        rt->anchoredPosition = {static_cast<float>(x), -static_cast<float>(y)};
        rt->sizeDelta = {static_cast<float>(w), static_cast<float>(h)};
        return n;
    }
    Image* Picture(const engine::Sprite* sprite, int x, int y, int w, int h, ImageType type = ImageType::Simple) {
        auto* img = Rect(x, y, w, h)->AddComponent<Image>();
        img->sprite = sprite;
        img->type = type;
        return img;
    }
    engine::Text* Label(const std::string& text, int x, int y, int w, int h) {
        auto* t = Rect(x, y, w, h)->AddComponent<engine::Text>();
        t->text = text;
        t->fontSize = 24;
        return t;
    }
    int CountLit(int x0, int y0, int x1, int y1) const {
        int lit = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) lit += !Near(At(x, y), kBackground, 30);
        return lit;
    }
    Node* canvasNode = nullptr;
};

TEST_F(UiRender, SlicedPanelKeepsItsCornersAtALargeSize) {
    // 30 x 30 picture with 10-pixel borders: red corners, green edges, blue centre.
    std::vector<uint8_t> px(30 * 30 * 4);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 30; ++x) {
            const bool edgeX = x < 10 || x >= 20, edgeY = y < 10 || y >= 20;
            uint8_t* p = &px[static_cast<size_t>((y * 30 + x) * 4)];
            p[0] = edgeX && edgeY ? 255 : 0;
            p[1] = edgeX != edgeY ? 255 : 0;
            p[2] = !edgeX && !edgeY ? 255 : 0;
            p[3] = 255;
        }
    const auto* panel = library.AddTexture("panel", 30, 30, std::move(px), glm::vec4(10.0f));
    Picture(panel, 10, 10, 180, 180, ImageType::Sliced);
    Draw();
    const glm::ivec3 red{255, 0, 0}, green{0, 255, 0}, blue{0, 0, 255};
    for (glm::ivec2 corner : {glm::ivec2(13, 13), glm::ivec2(186, 13), glm::ivec2(13, 186), glm::ivec2(186, 186)})
        EXPECT_TRUE(Near(At(corner.x, corner.y), red)) << corner.x << "," << corner.y;
    // Corners stay 10 pixels; edges and centre stretch.
    EXPECT_TRUE(Near(At(24, 13), green));
    EXPECT_TRUE(Near(At(100, 13), green));
    EXPECT_TRUE(Near(At(13, 100), green));
    EXPECT_TRUE(Near(At(100, 100), blue));
    EXPECT_TRUE(Near(At(30, 30), blue));
}

TEST_F(UiRender, RadialFillDrawsOnlyTheFilledWedge) {
    // A quarter sweep from the top, clockwise: only the top-right quadrant.
    auto* img = Picture(Solid("white", 40, 40, {255, 255, 255, 255}), 20, 20, 160, 160, ImageType::Filled);
    img->fillMethod = engine::FillMethod::Radial360;
    img->fillOrigin = 2;
    img->fillAmount = 0.25f;
    Draw();
    const glm::ivec3 white{255, 255, 255};
    EXPECT_TRUE(Near(At(140, 60), white));       // top right
    EXPECT_TRUE(Near(At(60, 60), kBackground));  // top left
    EXPECT_TRUE(Near(At(140, 140), kBackground)); // bottom right
    EXPECT_TRUE(Near(At(60, 140), kBackground));  // bottom left

    img->fillAmount = 0.0f;
    Draw();
    EXPECT_EQ(CountLit(0, 0, kSize, kSize), 0);
}

// The cut edges of a radial fill are smoothed: along a slanted edge each row has pixels part
// way between the fill and the background, for the picture and for a plain colour alike.
TEST_F(UiRender, RadialFillEdgesAreAntiAliased) {
    for (bool withPicture : {true, false}) {
        SCOPED_TRACE(withPicture ? "picture" : "plain colour");
        auto* img = Picture(withPicture ? Solid("white", 40, 40, {255, 255, 255, 255}) : nullptr, 20, 20, 160, 160,
                            ImageType::Filled);
        img->fillMethod = engine::FillMethod::Radial360;
        img->fillOrigin = 2;
        img->fillAmount = 0.1f; // from the top, clockwise, to 36 degrees: a slanted edge
        Draw();
        int rows = 0;
        for (int y = 25; y < 95; ++y) {
            bool partial = false;
            for (int x = 100; x < 160 && !partial; ++x) {
                const int v = At(x, y).x;
                partial = v > 40 && v < 215;
            }
            rows += partial;
        }
        EXPECT_GT(rows, 50) << "of 70 rows crossing the edge";
        EXPECT_TRUE(Near(At(150, 60), kBackground)) << "outside the wedge";
        EXPECT_TRUE(Near(At(110, 40), {255, 255, 255})) << "inside the wedge";
        img->GetNode().SetActive(false);
    }
}

// Two radial fills in one frame, each with its own sweep and way round: a point of the ring is
// drawn when it lies within the sweep from the top (away from the cut edges), and only then.
TEST_F(UiRender, RadialFillsShowTheirSweepEachWayRound) {
    struct Case {
        float amount;
        bool clockwise;
    };
    const Case cases[] = {{0.1f, true}, {0.3f, false}, {0.45f, true}, {0.55f, false}, {0.7f, true}, {0.95f, false}};
    const engine::Sprite* white = Solid("white", 40, 40, {255, 255, 255, 255});
    for (size_t i = 0; i + 1 < std::size(cases); i += 2) {
        Image* fills[2];
        for (int k = 0; k < 2; ++k) {
            fills[k] = Picture(white, 10 + 100 * k, 50, 80, 80, ImageType::Filled);
            fills[k]->fillMethod = engine::FillMethod::Radial360;
            fills[k]->fillOrigin = 2; // from the top
            fills[k]->fillAmount = cases[i + k].amount;
            fills[k]->fillClockwise = cases[i + k].clockwise;
        }
        Draw();
        for (int k = 0; k < 2; ++k) {
            const Case& c = cases[i + k];
            SCOPED_TRACE(testing::Message() << "amount " << c.amount << (c.clockwise ? " clockwise" : " the other way"));
            const glm::vec2 centre(50.0f + 100.0f * static_cast<float>(k), 90.0f);
            for (int deg = 5; deg < 360; deg += 10) {
                const float sweep = c.amount * 360.0f;
                if (std::abs(static_cast<float>(deg) - sweep) < 8.0f || deg < 8) continue; // near a cut edge
                const float rad = static_cast<float>(deg) * 0.0174532925f * (c.clockwise ? 1.0f : -1.0f);
                const glm::vec2 p = centre + 30.0f * glm::vec2(std::sin(rad), -std::cos(rad));
                const bool lit = !Near(At(static_cast<int>(p.x), static_cast<int>(p.y)), kBackground, 60);
                EXPECT_EQ(lit, static_cast<float>(deg) < sweep) << deg << " degrees";
            }
        }
        for (Image* f : fills) f->GetNode().SetActive(false);
    }
}

TEST_F(UiRender, HorizontalFillClipsThePicture) {
    auto* img = Picture(Solid("white", 40, 40, {255, 255, 255, 255}), 0, 50, 200, 100, ImageType::Filled);
    img->fillMethod = engine::FillMethod::Horizontal;
    img->fillOrigin = 0;
    img->fillAmount = 0.5f;
    Draw();
    EXPECT_TRUE(Near(At(90, 100), {255, 255, 255}));
    EXPECT_TRUE(Near(At(110, 100), kBackground));
}

TEST_F(UiRender, CanvasGroupAlphaFadesImages) {
    auto* img = Picture(Solid("white", 10, 10, {255, 255, 255, 255}), 0, 0, 100, 100);
    img->GetNode().AddComponent<engine::CanvasGroup>()->alpha = 0.5f;
    Draw();
    EXPECT_TRUE(Near(At(50, 50), {128, 128, 128}, 3));
}

TEST_F(UiRender, TextIsDrawnInsideItsRectangleInBothFonts) {
    Label("Hello Arvella", 10, 20, 180, 40);
    Label("你好 贪吃蛇", 10, 120, 180, 40)->font = "WenQuanYi Micro Hei";
    Draw();
    const int latin = CountLit(10, 20, 190, 60), cjk = CountLit(10, 120, 190, 160);
    EXPECT_GT(latin, 150);
    EXPECT_GT(cjk, 150);
    EXPECT_EQ(CountLit(0, 70, kSize, 110), 0); // nothing between the two labels
}

// A one-line label that shrinks to fit keeps a long text inside its box, still legible.
TEST_F(UiRender, AShrinkingLabelKeepsALongTextInsideItsBox) {
    engine::Text* t = Label("", 50, 80, 100, 40);
    t->fontSize = 32;
    t->bold = true;
    t->wrap = false;
    t->shrinkToFit = true;
    for (const char* text : {"125,110", "12,345,678", "2,147,483,647"}) {
        SCOPED_TRACE(text);
        t->text = text;
        Draw();
        EXPECT_EQ(CountLit(0, 0, 50, kSize) + CountLit(150, 0, kSize, kSize), 0) << "nothing beside the box";
        EXPECT_GT(CountLit(50, 80, 150, 120), 120) << "the text is drawn";
    }
}

// On the software path labels keep their pixels in memory, premultiplied, and are drawn by the
// compositor with the pictures; a faded label is blended at its alpha.
TEST_F(UiRender, LabelsAreCompositedFromPremultipliedPixels) {
    engine::TextRequest req;
    req.text = "Ag";
    req.color = {255, 200, 0, 255};
    const engine::TextImage* img = renderer->TextCache().Get(req);
    ASSERT_TRUE(img && img->soft);
    ASSERT_EQ(img->soft->width, img->width);
    ASSERT_EQ(img->soft->height, img->height);
    int glyph = 0;
    for (const uint32_t p : img->soft->pixels) {
        const uint32_t a = p >> 24;
        ASSERT_LE((p >> 16) & 0xFF, a);
        ASSERT_LE(p & 0xFF, a);
        glyph += a == 255;
    }
    EXPECT_GT(glyph, 20);

    auto* label = Label("WWW", 10, 20, 180, 40);
    label->fontSize = 40;
    label->bold = true;
    label->GetNode().AddComponent<engine::CanvasGroup>()->alpha = 0.5f;
    Draw();
    int brightest = 0;
    for (int y = 20; y < 60; ++y)
        for (int x = 10; x < 190; ++x) brightest = std::max(brightest, At(x, y).x);
    EXPECT_NEAR(brightest, 128, 3);
}

TEST_F(UiRender, PicturesAndTextsKeepTheirDrawOrder) {
    // Pictures, labels and SDL's own polygons are drawn in the order they come: the order holds.
    Picture(Solid("red", 10, 10, {255, 0, 0, 255}), 0, 0, 200, 200);
    Label("Hello Arvella", 10, 20, 180, 40)->color = {0.0f, 1.0f, 0.0f, 1.0f};
    Picture(Solid("blue", 10, 10, {0, 0, 255, 255}), 0, 40, 200, 160); // hides the label's lower half
    Draw();
    EXPECT_GT(renderer->Compositor().VariantsMade(), 0);
    int green = 0;
    for (int y = 20; y < 40; ++y)
        for (int x = 10; x < 190; ++x) green += At(x, y).y > 128;
    EXPECT_GT(green, 40);
    EXPECT_TRUE(Near(At(5, 5), {255, 0, 0}));
    for (int y = 40; y < 60; ++y)
        for (int x = 10; x < 190; ++x) ASSERT_TRUE(Near(At(x, y), {0, 0, 255})) << x << "," << y;
}

TEST_F(UiRender, AnUnchangedLabelIsNotRasterisedAgain) {
    auto* label = Label("Score 100", 10, 20, 180, 40);
    Draw();
    const auto& stats = renderer->Stats();
    EXPECT_EQ(stats.textRasterizations, 1);
    Draw();
    label->GetNode().AddComponent<engine::CanvasGroup>()->alpha = 0.5f; // alpha is applied when drawing
    Draw();
    EXPECT_EQ(stats.textRasterizations, 1);
    EXPECT_EQ(stats.textsDrawn, 1);
    label->text = "Score 200";
    Draw();
    EXPECT_EQ(stats.textRasterizations, 2);
    label->color = {1.0f, 0.0f, 0.0f, 1.0f};
    Draw();
    EXPECT_EQ(stats.textRasterizations, 3);
}

// A screenshot is a PNG, or a JPEG when its name asks for one (the README's small pictures).
TEST_F(UiRender, ScreenshotsArePngOrJpegByName) {
    Picture(Solid("white", 10, 10, {255, 255, 255, 255}), 0, 0, 100, 100);
    Draw();
    testutil::TempDir dir;
    const struct {
        const char* name;
        std::string magic;
    } cases[] = {{"a.png", "\x89PNG"}, {"b.jpg", "\xFF\xD8\xFF"}, {"c.JPEG", "\xFF\xD8\xFF"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::filesystem::path file = dir.Path() / c.name;
        ASSERT_TRUE(renderer->SaveScreenshot(file));
        std::ifstream in(file, std::ios::binary);
        std::string head(c.magic.size(), '\0');
        in.read(head.data(), static_cast<std::streamsize>(head.size()));
        EXPECT_EQ(head, c.magic);
    }
}

} // namespace
} // namespace platform_test
