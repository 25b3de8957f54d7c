#include "RenderFixture.h"

#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"

namespace platform_test {
namespace {

using engine::Material;
using engine::Node;
using engine::SpriteRenderer;

const glm::ivec3 kBackground{0, 0, 0};
const glm::ivec3 kRed{255, 0, 0};
const glm::ivec3 kBlue{0, 0, 255};

// Camera of size 1 over a 200-pixel screen: 100 pixels per world unit, origin at the centre.
class WorldRender : public RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        cam = scene->CreateNode("Camera")->AddComponent<engine::Camera>();
        cam->orthographicSize = 1.0f;
        cam->backgroundColor = {0.0f, 0.0f, 0.0f, 1.0f};
    }
    engine::Camera* cam = nullptr;

    SpriteRenderer* Put(const engine::Sprite* sprite, glm::vec2 at, int order = 0) {
        Node* n = scene->CreateNode(sprite->name);
        n->SetLocalPosition(at.x, at.y);
        auto* r = n->AddComponent<SpriteRenderer>();
        r->sprite = sprite;
        r->sortingOrder = order;
        return r;
    }
};

TEST_F(WorldRender, SpriteAppearsAtItsWorldPlaceWithTintAndRotation) {
    Put(Solid("red", 20, 20, {255, 0, 0, 255}), {0.5f, 0.5f});                          // screen (150, 50)
    Put(Solid("white", 20, 20, {255, 255, 255, 255}), {-0.5f, -0.5f})->color = {0, 1, 0, 1}; // (50, 150), tinted
    Put(Solid("bar", 60, 10, {0, 0, 255, 255}), {0.0f, 0.0f})->GetNode().SetLocalEulerAngles({0, 0, 90});
    Draw();
    EXPECT_TRUE(Near(At(150, 50), kRed));
    EXPECT_TRUE(Near(At(141, 41), kRed));
    EXPECT_TRUE(Near(At(165, 50), kBackground)); // outside the 20-pixel square
    EXPECT_TRUE(Near(At(50, 150), {0, 255, 0}));
    // The bar turned upright: long along y, narrow along x.
    EXPECT_TRUE(Near(At(100, 75), kBlue));
    EXPECT_TRUE(Near(At(115, 100), kBackground));
}

TEST_F(WorldRender, SortingOrderBeatsHierarchyOrder) {
    Put(Solid("red", 40, 40, {255, 0, 0, 255}), {0, 0}, 5);
    Put(Solid("blue", 40, 40, {0, 0, 255, 255}), {0, 0}, 0); // later in the hierarchy, lower order
    Put(Solid("blue2", 20, 20, {0, 0, 255, 255}), {0.5f, 0}, 1);
    Put(Solid("red2", 20, 20, {255, 0, 0, 255}), {0.5f, 0}, 1); // same order: later is on top
    Draw();
    EXPECT_TRUE(Near(At(100, 100), kRed));
    EXPECT_TRUE(Near(At(150, 100), kRed));
}

TEST_F(WorldRender, AdditiveIsBrighterThanNormalAndGreyLosesColour) {
    cam->backgroundColor = {0.3f, 0.3f, 0.3f, 1.0f};
    const auto* grey = Solid("grey", 40, 40, {100, 100, 100, 255});
    Put(grey, {-0.5f, 0});
    Put(grey, {0.5f, 0})->material = Material::Additive();
    Put(Solid("orange", 40, 40, {255, 128, 0, 255}), {0, 0.6f})->material = Material::Grey();
    Draw();
    const glm::ivec3 normal = At(50, 100), additive = At(150, 100), greyed = At(100, 40);
    EXPECT_TRUE(Near(normal, {100, 100, 100}));
    EXPECT_TRUE(Near(additive, {150, 150, 150})); // the picture lit by half of itself
    EXPECT_GT(additive.x, normal.x + 40);
    EXPECT_EQ(greyed.x, greyed.y);
    EXPECT_EQ(greyed.y, greyed.z);
    EXPECT_GT(greyed.x, 60);
}

// A glowing snake is a chain of overlapping additive segments, tinted by its skin: the chain
// stays the skin's colour, brighter, instead of summing into white.
TEST_F(WorldRender, OverlappingAdditivePiecesKeepTheirColour) {
    cam->backgroundColor = {0.1f, 0.15f, 0.2f, 1.0f};
    const auto* white = Solid("white", 40, 40, {255, 255, 255, 255});
    for (int i = 0; i < 6; ++i) {
        SpriteRenderer* r = Put(white, {0.05f * static_cast<float>(i), -0.5f}, i);
        r->color = {0.8f, 0.2f, 0.2f, 1.0f}; // a red skin
        r->material = Material::Additive();
    }
    Put(white, {0.0f, 0.5f})->color = {0.8f, 0.2f, 0.2f, 1.0f}; // the same piece, not glowing
    Draw();
    const glm::ivec3 chain = At(110, 150), plain = At(100, 50);
    EXPECT_TRUE(Near(plain, {204, 51, 51}));
    EXPECT_GT(chain.x, plain.x + 30) << "a glowing piece is brighter";
    EXPECT_LT(chain.y, 110) << "green summed up: the red chain turned pink or white";
    EXPECT_LT(chain.z, 110);
}

TEST_F(WorldRender, TiledSpriteRepeatsOverItsSize) {
    // 20 x 20 picture: left half red, right half blue; tiled over 0.8 x 0.2 units = 4 tiles.
    std::vector<uint8_t> px(20 * 20 * 4);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) {
            uint8_t* p = &px[static_cast<size_t>((y * 20 + x) * 4)];
            p[0] = x < 10 ? 255 : 0;
            p[2] = x < 10 ? 0 : 255;
            p[3] = 255;
        }
    auto* r = Put(library.AddTexture("halves", 20, 20, std::move(px)), {0, 0});
    r->drawMode = engine::SpriteDrawMode::Tiled;
    r->size = {0.8f, 0.2f};
    Draw();
    // The strip spans screen x 60..140; each tile is 20 pixels: red 60-70, blue 70-80, red 80-90, ...
    for (int tile = 0; tile < 4; ++tile) {
        EXPECT_TRUE(Near(At(64 + tile * 20, 100), kRed)) << "tile " << tile;
        EXPECT_TRUE(Near(At(75 + tile * 20, 100), kBlue)) << "tile " << tile;
    }
    EXPECT_TRUE(Near(At(145, 100), kBackground));
}

class Mover : public engine::Component {
public:
    void FixedUpdate() override {
        auto p = GetNode().LocalPosition();
        GetNode().SetLocalPosition(p.x + 0.5f, p.y);
    }
};

TEST_F(WorldRender, InterpolatedNodesAreDrawnBetweenTheLastTwoSteps) {
    auto* r = Put(Solid("red", 10, 10, {255, 0, 0, 255}), {0, 0});
    r->GetNode().SetInterpolated(true);
    r->GetNode().AddComponent<Mover>();
    scene->Frame(0.0f);
    scene->Frame(0.03f); // one 0.02 step (x 0 -> 0.5) and half a step left over
    ASSERT_NEAR(scene->GetTime().fixedAlpha, 0.5f, 1e-3f);
    Draw();
    EXPECT_TRUE(Near(At(125, 100), kRed));        // x = 0.25
    EXPECT_TRUE(Near(At(150, 100), kBackground)); // not at x = 0.5
}

} // namespace
} // namespace platform_test
