/*
 * Exercises pools of nodes keyed by template name: the gradual first fill, spawning and returning,
 * warming, restoring creation order, and the treatment of unknown, repeated and destroyed entries.
 * Idle pieces wait inactive under the pools node. Spawn takes the one that has waited longest or
 * copies the template when none is idle, and DeSpawn queues a piece behind the others. The fixture
 * registers the templates first, then builds the pools, and frames carry the fill forward.
 */
#include "engine/core/Handle.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "framework/MonoPools.h"

#include <gtest/gtest.h>

using namespace engine;
using Arvella::MonoPools;

namespace {

// Records under which parent the piece was enabled.
struct Probe : Component {
    // Also null after an enable without a parent; the enables count tells that apart from never
    // having been enabled.
    Node* enabledUnder = nullptr;
    int enables = 0;
    void OnEnable() override {
        enabledUnder = GetNode().Parent();
        ++enables;
    }
};

struct MonoPoolsTest : ::testing::Test {
    Scene scene;
    Node* holder = scene.CreateNode("Holder");
    MonoPools* pools = nullptr;

    void SetUp() override {
        for (const char* name : {"Food", "Segment", "Shield"})
            scene.RegisterTemplate(name, [](Node& root) {
                root.AddComponent<Probe>();
                // A scale other than the default of 1 lets a test see that copies keep the
                // template's own placement.
                root.SetLocalScale(0.5f);
            });
    }
    // The scene is a member and outlives this call, so the pools made by the test must still be
    // registered. In a test that made none, both sides are null.
    void TearDown() override { EXPECT_EQ(MonoPools::Ins, pools); }

    // A count of 0 registers the templates but leaves the pools empty, so the first Spawn has to
    // make a copy.
    MonoPools* MakePools(std::vector<std::string> list, int count = 1) {
        Node* node = scene.CreateNode("Pools");
        // The node stays inactive until the list and count are set, because activating it starts
        // the registration and the first part of the fill. Added to an active node, the component
        // would start with its defaults.
        node->SetActive(false);
        pools = node->AddComponent<MonoPools>();
        pools->objList = std::move(list);
        pools->originCount = count;
        node->SetActive(true);
        return pools;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) scene.Frame(0.02f);
    }
};

TEST_F(MonoPoolsTest, InitialFillCopiesOneTemplatePerFrame) {
    MakePools({"Food", "Segment", "Shield"}, 2);
    EXPECT_EQ(pools->IdleCount("Food"), 2u) << "the first template is copied at once";
    EXPECT_EQ(pools->IdleCount("Segment"), 0u);
    Frames(1);
    EXPECT_EQ(pools->IdleCount("Segment"), 2u);
    EXPECT_EQ(pools->IdleCount("Shield"), 0u);
    Frames(2);
    EXPECT_TRUE(pools->FillDone());
    Node& poolNode = pools->GetNode();
    ASSERT_EQ(poolNode.ChildCount(), 6u);
    for (size_t i = 0; i < poolNode.ChildCount(); ++i) {
        Node* piece = poolNode.Child(i);
        EXPECT_FALSE(piece->ActiveSelf());
        EXPECT_TRUE(piece->Name() == "Food" || piece->Name() == "Segment" || piece->Name() == "Shield") << piece->Name();
        EXPECT_FLOAT_EQ(piece->LocalScale().x, 0.5f) << "the template's placement is kept";
    }
}

TEST_F(MonoPoolsTest, EmptyPoolMakesAFreshCopyThatReturnsToTheSamePool) {
    MakePools({"Food"}, 0);
    Node* parent = scene.CreateNode("Cell");
    // Moved off the origin so that world and local position differ: to stand at world 0 under this
    // parent, the piece needs a local x of -5.
    parent->SetLocalPosition({5.0f, 0.0f, 0.0f});
    Node* piece = pools->Spawn("Food", parent);
    ASSERT_NE(piece, nullptr);
    EXPECT_EQ(piece->Name(), "Food");
    EXPECT_EQ(piece->Parent(), parent);
    EXPECT_TRUE(piece->ActiveInHierarchy());
    EXPECT_EQ(piece->Position(), glm::vec3(0.0f)) << "made at the world origin";

    piece->SetLocalPosition({1.0f, 2.0f, 0.0f});
    pools->DeSpawn(piece, 0.0f);
    EXPECT_EQ(pools->IdleCount("Food"), 1u);
    EXPECT_EQ(piece->Parent(), &pools->GetNode());
    EXPECT_FALSE(piece->ActiveSelf());
    EXPECT_EQ(piece->LocalPosition(), glm::vec3(1.0f, 2.0f, 0.0f)) << "local values stay, now under the pool";
    EXPECT_EQ(pools->Spawn("Food", nullptr), piece);
    EXPECT_EQ(piece->Parent(), nullptr);
}

TEST_F(MonoPoolsTest, ReturnedPiecesComeBackOldestFirstAndEnableUnderThePool) {
    MakePools({"Food"}, 0);
    Node* a = pools->Spawn("Food", nullptr);
    Node* b = pools->Spawn("Food", nullptr);
    pools->DeSpawn(a, 0.0f);
    pools->DeSpawn(b, 0.0f);
    Node* parent = scene.CreateNode("Cell");
    EXPECT_EQ(pools->Spawn("Food", parent), a);
    EXPECT_EQ(pools->Spawn("Food", parent), b);
    EXPECT_EQ(a->GetComponent<Probe>()->enabledUnder, &pools->GetNode()) << "activation comes before re-parenting";
    EXPECT_EQ(a->Parent(), parent);
}

// After a run returned its pieces in another order, the pools hand them out again in the
// order they were made (warm copies, then copies made in play, then adopted nodes), each
// pool on its own, and nothing is made or lost doing it.
TEST_F(MonoPoolsTest, RestoringCreationOrderHandsPiecesOutAsMade) {
    MakePools({"Food", "Segment"}, 2);
    Frames(2);
    Node* w1 = pools->Spawn("Food", nullptr);
    Node* w2 = pools->Spawn("Food", nullptr);
    Node* made = pools->Spawn("Food", nullptr); // the pool was empty: a copy made in play
    Node* s1 = pools->Spawn("Segment", nullptr);
    // Not made by the pools; its name alone decides which pool takes it in.
    Node* adopted = scene.CreateNode("Food");
    pools->DeSpawn(adopted, 0.0f);
    // Together with the line before, the pieces go back in exactly the reverse of the order they
    // were made, so restoring has to move them.
    pools->DeSpawn(made, 0.0f);
    pools->DeSpawn(w2, 0.0f);
    pools->DeSpawn(w1, 0.0f);
    EXPECT_EQ(pools->objCache.find("Food")->second.At(0).Get(), adopted) << "a queue keeps return order until restored";
    const size_t nodes = scene.LiveNodeCount();
    pools->RestoreCreationOrder();
    EXPECT_EQ(scene.LiveNodeCount(), nodes);
    ASSERT_EQ(pools->IdleCount("Food"), 4u);
    EXPECT_EQ(pools->IdleCount("Segment"), 1u) << "the piece in use stays out";
    // Spawning empties the pool from the front, so this loop reads the restored order directly.
    for (Node* expected : {w1, w2, made, adopted}) EXPECT_EQ(pools->Spawn("Food", nullptr), expected);
    pools->DeSpawn(s1, 0.0f);
    Node* s2 = pools->objCache.find("Segment")->second.At(0).Get();
    ASSERT_NE(s2, s1) << "returned last, s1 waits behind the other warm copy";
    pools->RestoreCreationOrder();
    EXPECT_EQ(pools->Spawn("Segment", nullptr), s1) << "made first, handed out first again";
    EXPECT_EQ(pools->Spawn("Segment", nullptr), s2);
}

TEST_F(MonoPoolsTest, WarmingTopsAPoolUpToTheCountWithoutInstantiatingLater) {
    MakePools({"Food", "Segment"}, 1);
    Frames(2);
    Node* inUse = pools->Spawn("Food", nullptr);
    // The filled copy is in use, so the pool is empty here and three new copies are made. The
    // count covers idle pieces only, not the one handed out.
    EXPECT_EQ(pools->Warm("Food", 3), 3u);
    EXPECT_EQ(pools->Warm("Food", 2), 3u) << "never shrinks";
    EXPECT_EQ(pools->Warm("Nope", 5), 0u);
    EXPECT_EQ(pools->IdleCount("Segment"), 1u) << "other pools untouched";
    // Taken after the warming, so a copy made by one of the spawns below would raise the count.
    const size_t nodes = scene.LiveNodeCount();
    Node* parent = scene.CreateNode("Cell");
    for (int i = 0; i < 3; ++i) {
        Node* piece = pools->Spawn("Food", parent);
        ASSERT_NE(piece, nullptr);
        EXPECT_NE(piece, inUse);
        EXPECT_EQ(piece->Name(), "Food");
        EXPECT_EQ(piece->GetComponent<Probe>()->enabledUnder, &pools->GetNode());
    }
    EXPECT_EQ(scene.LiveNodeCount(), nodes + 1) << "only the cell is new";
    EXPECT_EQ(pools->IdleCount("Food"), 0u);
}

TEST_F(MonoPoolsTest, ASecondReturnOfAnIdlePieceIsIgnored) {
    MakePools({"Food"}, 0);
    Node* piece = pools->Spawn("Food", nullptr);
    pools->DeSpawn(piece, 0.0f);
    LogCapture log;
    // If the piece were queued twice, the next two spawns would give the same node to two owners.
    pools->DeSpawn(piece, 0.0f);
    EXPECT_TRUE(log.Contains("already idle"));
    EXPECT_EQ(pools->IdleCount("Food"), 1u);
    Node* first = pools->Spawn("Food", nullptr);
    Node* second = pools->Spawn("Food", nullptr);
    EXPECT_EQ(first, piece);
    EXPECT_NE(second, first);
}

TEST_F(MonoPoolsTest, UnknownKeysSpawnNothingAndAreDestroyedAfterTheDelay) {
    MakePools({"Food"});
    const size_t liveBefore = scene.LiveNodeCount();
    EXPECT_EQ(pools->Spawn("Nope", nullptr), nullptr);
    EXPECT_EQ(scene.LiveNodeCount(), liveBefore);

    Handle<Node> later = scene.CreateNode("Stranger");
    Handle<Node> now = scene.CreateNode("Other");
    // The pools have no template for this name, so the node is not kept but destroyed once the
    // delay is over.
    pools->DeSpawn(later.Get(), 0.5f);
    pools->DeSpawn(now.Get(), 0.0f);
    Frames(1);
    EXPECT_FALSE(now);
    // With the frame above this makes 16 frames, or 0.32 s, still short of the 0.5 s delay. The 15
    // frames after it bring the total to 0.62 s.
    for (int i = 0; i < 15; ++i) scene.Frame(0.02f);
    EXPECT_TRUE(later) << "0.32 s later";
    Frames(15);
    EXPECT_FALSE(later);
}

TEST_F(MonoPoolsTest, ARepeatedTemplateNameStopsRegistration) {
    LogCapture log;
    MakePools({"Food", "Segment", "Food", "Shield"});
    EXPECT_TRUE(log.Contains("'Food' is listed twice"));
    // Registration alone is enough to spawn: the pool was never filled, so this piece is a fresh
    // copy.
    EXPECT_NE(pools->Spawn("Segment", nullptr), nullptr) << "templates before the repeat are registered";
    EXPECT_EQ(pools->Spawn("Shield", nullptr), nullptr) << "templates after it are not";
    Frames(3);
    EXPECT_EQ(pools->IdleCount("Food"), 0u) << "the fill does not start";
    // The Segment spawned above has no parent, so it does not count here.
    EXPECT_EQ(pools->GetNode().ChildCount(), 0u);
}

TEST_F(MonoPoolsTest, APieceDestroyedWhileIdleIsSkipped) {
    MakePools({"Food"}, 2);
    // One of the two copies goes, so the survivor can serve the first spawn, and the second has to
    // make a new copy.
    scene.Destroy(pools->GetNode().Child(0));
    Frames(1);
    Node* a = pools->Spawn("Food", nullptr);
    Node* b = pools->Spawn("Food", nullptr);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    EXPECT_FALSE(a->IsDestroyed());
}

} // namespace
