// The demo snake behind the home screen, and the catalogue the game scene fills.
#include "GameFixture.h"

#include "engine/core/Node.h"
#include "engine/ui/RectTransform.h"
#include "frontend/CharacterHome.h"
#include "engine/render/SpriteRenderer.h"
#include "frontend/ResSnake.h"
#include "frontend/SnakeAct.h"

#include <cmath>

namespace {

// Sets up a snake of eight segments under one root, plus a separate node that the walker moves to
// its current target.
class CharacterHomeTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Fixes the random target choices, so that each run walks the same path.
        engine::Random::Current().Seed(3);
        root = scene.CreateNode("Demo");
        // The segments must exist before the walker is added, since the layout test reads its
        // bodies without running a frame. The leader is made outside the root and so is not taken
        // for a segment.
        for (int i = 0; i < 8; ++i) scene.CreateNode("Seg" + std::to_string(i), root);
        leader = scene.CreateNode("Leader");
        walker = root->AddComponent<Arvella::CharacterHome>();
        walker->leader = leader;
    }
    engine::Node* Head() const { return walker->Bodies().front(); }

    engine::Scene scene;
    engine::Node* root = nullptr;
    engine::Node* leader = nullptr;
    Arvella::CharacterHome* walker = nullptr;
};

} // namespace

TEST_F(CharacterHomeTest, LaysOutFromTheHeadDown) {
    ASSERT_EQ(walker->Bodies().size(), 8u);
    EXPECT_EQ(Head(), root->Child(7)) << "the last child is the head";
    for (size_t i = 0; i < 8; ++i) {
        const engine::Node* seg = walker->Bodies()[i];
        // The head at i = 0 lies at y -400 with scale 0.75; the last segment, i = 7, lies at -540
        // with scale 0.855. Bodies run against child order, so Bodies()[7] is Child(0).
        EXPECT_FLOAT_EQ(seg->LocalPosition().y, -400.0f - 20.0f * static_cast<float>(i));
        EXPECT_FLOAT_EQ(seg->LocalScale().x, 0.75f + 0.015f * static_cast<float>(i));
    }
}

TEST_F(CharacterHomeTest, FirstHeadsUpToTheCentreThenAlternatesSides) {
    scene.Frame(0.02f);
    EXPECT_FLOAT_EQ(walker->TargetAngle(), 180.0f) << "straight up towards (0, 0)";
    // It turns at 210 degrees a second, so after a second it is on its way up.
    for (int i = 0; i < 50; ++i) scene.Frame(0.02f);
    const float y0 = Head()->LocalPosition().y;
    for (int i = 0; i < 10; ++i) scene.Frame(0.02f);
    EXPECT_GT(Head()->LocalPosition().y, y0 + 40.0f);

    // Near the centre it picks a target on the side away from its last segment.
    for (int i = 0; i < 400 && walker->TargetP() == glm::vec3(0.0f); ++i) scene.Frame(0.02f);
    const glm::vec3 t = walker->TargetP();
    ASSERT_NE(t, glm::vec3(0.0f));
    // Child(0) is the tail. If it is right of the centre the new target must be on the left, and
    // the reverse.
    const bool lastRight = root->Child(0)->LocalPosition().x > 0.0f;
    EXPECT_EQ(t.x < 0.0f, lastRight);
    EXPECT_GE(std::abs(t.x), 100.0f);
    EXPECT_LT(std::abs(t.x), 520.0f);
    EXPECT_EQ(leader->LocalPosition(), t);
    // The speed pulse on every new target.
    float top = 0.0f;
    for (int i = 0; i < 60; ++i) {
        scene.Frame(0.02f);
        // Keeps the highest speed seen over 1.2 seconds, because the pulse may already have faded
        // by the last frame.
        top = std::max(top, walker->Speed());
    }
    EXPECT_GT(top, 6.0f) << "the speed pulses up from 3 towards 9";
}

class GameSceneTest : public testutil::GameFixture {};

TEST_F(GameSceneTest, CatalogueIsFilledAndItsDialogTemplatesExist) {
    // The pointer is set by the scene that the fixture built, and is valid only while that scene
    // lives.
    const Arvella::ResSnake* res = Arvella::ResSnake::Ins;
    ASSERT_NE(res, nullptr);
    EXPECT_EQ(res->eyes.size(), 16u);
    EXPECT_GE(res->mouths.size(), 1u);
    EXPECT_GE(res->colors.size(), 20u);
    EXPECT_EQ(res->bgs.size(), 3u);
    for (const auto* list : {&res->food1, &res->food2, &res->food3}) EXPECT_EQ(list->size(), 15u);
    // These strings are looked up as template names in the scene, so renaming a template without
    // changing the catalogue fails here.
    for (const std::string* t : {&res->layRevive, &res->layGameOver, &res->layGameExit, &res->layLvlUp})
        EXPECT_TRUE(scene->HasTemplate(*t)) << *t;
    EXPECT_EQ(res->layRevive, "DlgRevive");
    EXPECT_EQ(res->laySignIn, "DlgSignIn");
    EXPECT_NE(res->sMusicHall, nullptr);
    // The fixture starts with a fresh store, so no saved choice exists and the default shows.
    EXPECT_EQ(w.act->bg->sprite, res->bgs[1]) << "the stored background option defaults to 1";
}
