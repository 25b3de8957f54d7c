/*
 * Checks that a skin survives the trip through its JSON text, that unreadable stored text falls
 * back to the default skin, and that pooled pieces are joined into a snake dressed in its skin.
 * The text tests stand alone. The spawning tests run inside a match fixture and look colours up
 * through one global catalogue pointer, which has to be set before a snake is spawned and cleared
 * before the catalogue object goes away.
 */
#include "arena/ISnakeCatalog.h"
#include "engine/core/Log.h"
#include "frontend/ResSnake.h"
#include "match/MatchFixture.h"

using namespace Arvella;
using testutil::MatchFixture;

TEST(SnakeSkin, JsonTextRoundTripsAndReadsLeniently) {
    SnakeSkin skin = SnakeSkin::Default();
    EXPECT_EQ(skin.ToJson(), R"({"level":0,"eye":0,"mouth":0,"colors":[],"nodes":["Skin1"]})");
    skin.eye = 2;
    skin.mouth = 1;
    skin.colors = {3, 7, 7};
    const std::string text = skin.ToJson();
    EXPECT_EQ(text, R"({"level":0,"eye":2,"mouth":1,"colors":[3,7,7],"nodes":["Skin1"]})");
    const SnakeSkin back = SnakeSkin::FromJson(JsonUtil::NewJson(text));
    EXPECT_EQ(back.eye, 2);
    EXPECT_EQ(back.mouth, 1);
    EXPECT_EQ(back.colors, (std::vector<int>{3, 7, 7}));

    struct Case {
        const char* json;
        int eye, mouth;
        std::vector<int> colors;
    };
    // A number in quotes is converted, while 2.5 and true become 0. In the colour list such
    // entries keep their place, so four stored values still give four colours: 1, 4, 0, 0.
    const Case cases[] = {
        {"{}", 0, 0, {}},
        {R"({"eye":"3","mouth":2.5})", 3, 0, {}},
        {R"({"colors":[1,"4",2.5,true]})", 0, 0, {1, 4, 0, 0}},
        {R"({"eye":1,"nodes":["Other","Head"]})", 1, 0, {}},
    };
    for (const Case& c : cases) {
        const SnakeSkin s = SnakeSkin::FromJson(JsonUtil::NewJson(c.json));
        EXPECT_EQ(s.eye, c.eye) << c.json;
        EXPECT_EQ(s.mouth, c.mouth) << c.json;
        EXPECT_EQ(s.colors, c.colors) << c.json;
        EXPECT_EQ(s.nodes, SnakeSkin::Node1()) << "the stored piece list is never read";
    }
}

TEST(SnakeSkin, AnUnreadableStoredTextGivesTheDefaultSkinWithOneLogLine) {
    struct Case {
        std::string text;
        int eye, logLines;
    };
    // The five-character case is not valid JSON, yet it logs nothing, which shows that it is not
    // parsed. One wrongly typed field costs the whole skin: with colors as 5, the good eye 4 is
    // dropped too. At the depth limit, the outer object and the colors array already make two
    // levels, so 30 more brackets reach 32 and 31 go past it.
    const Case cases[] = {
        {"{}", 0, 0},
        {"{\"a\"}", 0, 0}, // five characters or fewer: the default, unread
        {R"({"eye":4,"colors":[2]})", 4, 0},
        {"this is no json at all", 0, 1},
        {"[1,2,3,4,5,6]", 0, 1},
        {R"({"eye":4,"colors":5})", 0, 1},
        {R"({"eye":4,"colors":{"a":1}})", 0, 1},
        // Nesting and size are bounded: 32 levels are read, deeper or longer texts are not.
        {R"({"eye":4,"colors":[)" + std::string(30, '[') + std::string(30, ']') + "]}", 4, 0},
        {R"({"eye":4,"colors":[)" + std::string(31, '[') + std::string(31, ']') + "]}", 0, 1},
        {R"({"eye":4,"colors":[)" + std::string(200000, '[') + std::string(200000, ']') + "]}", 0, 1},
        {R"({"eye":4,"colors":[)" + std::string(200000, '['), 0, 1},
        {R"({"eye":4,"nick":")" + std::string(64 * 1024, 'a') + "\"}", 0, 1},
    };
    for (const Case& c : cases) {
        engine::LogCapture log;
        const SnakeSkin s = SnakeSkin::FromStored(c.text);
        EXPECT_EQ(s.eye, c.eye) << c.text;
        EXPECT_EQ(static_cast<int>(log.Lines().size()), c.logLines) << c.text;
        EXPECT_EQ(s.nodes, SnakeSkin::Node1());
    }
}

namespace {
// The colour spells out its index in all four channels, so 0.3 on a sprite tells that entry 3 was
// asked for.
struct PaletteCatalog : ISnakeCatalog {
    glm::vec4 GetSnakeColor(int index) const override { return glm::vec4(static_cast<float>(index) / 10.0f); }
};

class AssemblyTest : public MatchFixture {
protected:
    void SetUp() override {
        MatchFixture::SetUp();
        ISnakeCatalog::SetCurrent(&palette);
    }
    void TearDown() override {
        // The fixture, and palette with it, is destroyed after TearDown; clearing the pointer here
        // keeps it from dangling into the next test.
        ISnakeCatalog::SetCurrent(nullptr);
        MatchFixture::TearDown();
    }
    PaletteCatalog palette;
};
} // namespace

TEST_F(AssemblyTest, ASpawnedSnakeIsLinkedRegisteredAndColoured) {
    auto skin = std::make_shared<SnakeSkin>(SnakeSkin::Default());
    skin->colors = {3, 7};
    engine::Node* root = MonoPoolSnake::SpawnSnakeObj(*pools, skin, 9);
    ASSERT_NE(root, nullptr);
    EXPECT_TRUE(root->ActiveInHierarchy());
    auto* s = root->GetComponent<SnakeObj>();
    ASSERT_EQ(s->SegmentCount(), 9);
    EXPECT_EQ(s->head(), root->Child(0)->GetComponent<SnakeHead>());
    EXPECT_EQ(s->skin, skin);
    EXPECT_TRUE(s->IsShield);
    EXPECT_TRUE(s->isGlow);
    const glm::vec3 h = s->head()->GetPosition();
    SnakeNode* n = s->head();
    // The step to next runs after the body, so nine rounds leave n past the tail, where it must be
    // null. Segments start 0.24 apart going up from the head, the last at 8 * 0.24 = 1.92, and the
    // sorting order falls from 1000 to 992.
    for (int i = 0; i < 9; ++i, n = n->next) {
        ASSERT_EQ(n, s->Segment(i)) << "the chain follows the children";
        EXPECT_NEAR(glm::length(n->GetPosition() - (h + glm::vec3(0, 0.24f * i, 0))), 0.0f, 1e-5f);
        EXPECT_EQ(n->obj, s);
        EXPECT_EQ(n->Sprite()->sortingOrder, 1000 - i);
        EXPECT_EQ(n->Sprite()->material, engine::Material::Additive());
        EXPECT_EQ(n->Sprite()->color, glm::vec4(i % 2 == 0 ? 0.3f : 0.7f));
        EXPECT_EQ(region->snakeMap.Find(n->EntityId()), n);
        EXPECT_FALSE(region->GetEntityRegion(n->EntityId()).empty());
    }
    EXPECT_EQ(n, nullptr);
    EXPECT_EQ(s->head()->objEye->sortingOrder, 1001);
    EXPECT_NEAR(s->head()->GetRadius(), 2.56f * 0.21f / 2.0f, 1e-4f) << "the 256 px picture at the start scale";
}

TEST_F(AssemblyTest, GrowingInsertsBeforeTheTailOnTheSegmentAhead) {
    SnakeObj* s = MakeSnake({0, 0});
    s->skin->colors = {1, 2, 3};
    // The tail is remembered by its node because its index moves from 8 to 11 when three pieces go
    // in before it.
    engine::Node* tail = &s->Segment(8)->GetNode();
    const glm::vec3 ahead = s->Segment(7)->GetPosition();
    // A spawned snake starts with the additive material, so the glow goes off first: new pieces
    // that ignored the head's present material would then be noticed.
    s->SetGlow(false);
    MonoPoolSnake::SpawnSnakeNode(*pools, *s, 12);
    ASSERT_EQ(s->SegmentCount(), 12);
    EXPECT_EQ(&s->Segment(11)->GetNode(), tail);
    for (int i = 8; i <= 10; ++i) {
        SnakeNode* seg = s->Segment(i);
        EXPECT_NEAR(glm::length(seg->GetPosition() - ahead), 0.0f, 1e-5f) << i;
        EXPECT_EQ(seg->Sprite()->material, engine::Material::Default()) << "the head's current material";
        EXPECT_EQ(seg->Sprite()->sortingOrder, 1000 - i);
        EXPECT_EQ(region->snakeMap.Find(seg->EntityId()), seg);
        EXPECT_EQ(s->Segment(i - 1)->next, seg);
    }
    EXPECT_EQ(s->Segment(10)->next, s->Segment(11));
    // Colours follow the loop value (9, 10, 11), not the new places (8, 9, 10).
    EXPECT_EQ(s->Segment(8)->Sprite()->color, glm::vec4(0.1f));
    // Loop value 10 picks 10 % 3 = 1, so colors[1] = 2 and 0.2; the place 9 would have picked
    // colors[0] and 0.1.
    EXPECT_EQ(s->Segment(9)->Sprite()->color, glm::vec4(0.2f));
    EXPECT_EQ(s->Segment(10)->Sprite()->color, glm::vec4(0.3f));
}

TEST_F(AssemblyTest, PooledPiecesComeBackIntoASecondSnake) {
    SnakeObj* first = MakeSnake({0, 0});
    // These values differ from a fresh snake's, so any of them surviving the pool would fail the
    // checks below.
    first->botRadar = true;
    first->score = 50;
    first->isHard = true;
    first->BeDefeated();
    SnakeObj* second = MakeSnake({10, 0});
    EXPECT_EQ(second, first) << "the same snake object, reused";
    EXPECT_FALSE(second->IsDefeated());
    EXPECT_FALSE(second->botRadar);
    EXPECT_EQ(second->score, 0);
    EXPECT_FALSE(second->isHard);
    EXPECT_EQ(second->SegmentCount(), 9);
}

TEST_F(MatchFixture, SnakesAreDressedFromTheResourceCatalogue) {
    engine::Node* resNode = scene.CreateNode("Res");
    // The component is filled while its node is inactive, so whatever runs on activation finds the
    // colours and eyes in place.
    resNode->SetActive(false);
    auto* res = resNode->AddComponent<ResSnake>();
    res->colors = {glm::vec4(1, 0, 0, 1), glm::vec4(0, 1, 0, 1)};
    // Static, because the component keeps a pointer to it and stays in the scene after the test
    // body has ended.
    static const engine::Sprite eye{};
    res->eyes = {&eye};
    resNode->SetActive(true);
    MatchTemplates::UseResSnakeCatalog();
    auto skin = std::make_shared<SnakeSkin>(SnakeSkin::Default());
    // The indices are crossed so that a colour taken by place instead of by catalogue index would
    // fail.
    skin->colors = {1, 0};
    auto* s = MonoPoolSnake::SpawnSnakeObj(*pools, skin, 9)->GetComponent<SnakeObj>();
    EXPECT_EQ(s->Segment(0)->Sprite()->color, glm::vec4(0, 1, 0, 1));
    EXPECT_EQ(s->Segment(1)->Sprite()->color, glm::vec4(1, 0, 0, 1));
    EXPECT_EQ(s->head()->objEye->sprite, &eye);
    EXPECT_EQ(s->Segment(4)->Sprite()->material, res->mAdditive);
    ISnakeCatalog::SetCurrent(nullptr);
}
