#include "engine/core/Scene.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace engine;

namespace {

void ExpectVec(const glm::vec3& a, const glm::vec3& b) {
    EXPECT_NEAR(a.x, b.x, 1e-4);
    EXPECT_NEAR(a.y, b.y, 1e-4);
    EXPECT_NEAR(a.z, b.z, 1e-4);
}

// Counts what a node's world watcher hears.
struct Watcher : Component {
    int moves = 0;
    void OnWorldMoved() override { ++moves; }
};

TEST(Transform, WorldFollowsTheParentChain) {
    Scene scene;
    Node* a = scene.CreateNode("a");
    Node* b = scene.CreateNode("b", a);
    Node* c = scene.CreateNode("c", b);
    a->SetLocalPosition({10, 0, 0});
    a->SetLocalEulerAngles({0, 0, 90});
    b->SetLocalPosition({1, 0, 0});
    b->SetLocalScale(2.0f);
    c->SetLocalPosition({1, 0, 0});
    ExpectVec(b->Position(), {10, 1, 0});
    ExpectVec(c->Position(), {10, 3, 0});
    EXPECT_NEAR(c->WorldAngleZ(), 90.0f, 1e-4);
    ExpectVec(c->LossyScale(), {2, 2, 2});

    a->SetLocalPosition({0, 0, 0}); // the cached child values must refresh
    ExpectVec(c->Position(), {0, 3, 0});
    ExpectVec(c->InverseTransformPoint(c->Position()), {0, 0, 0});
}

TEST(Transform, SetParentKeepsWorldOrLocal) {
    Scene scene;
    Node* p = scene.CreateNode("p");
    p->SetLocalPosition({5, 5, 0});
    p->SetLocalScale(0.5f);
    Node* n = scene.CreateNode("n");
    n->SetLocalPosition({6, 5, 0});

    n->SetParent(p, true);
    ExpectVec(n->Position(), {6, 5, 0});
    ExpectVec(n->LocalPosition(), {2, 0, 0});
    ExpectVec(n->LocalScale(), {2, 2, 2});

    n->SetParent(nullptr, false);
    ExpectVec(n->LocalPosition(), {2, 0, 0});
    ExpectVec(n->Position(), {2, 0, 0});
    EXPECT_EQ(scene.Root(scene.RootCount() - 1), n);
}

TEST(Transform, SiblingIndexIsClamped) {
    Scene scene;
    Node* p = scene.CreateNode("p");
    Node* a = scene.CreateNode("a", p);
    Node* b = scene.CreateNode("b", p);
    Node* c = scene.CreateNode("c", p);
    a->SetSiblingIndex(10);
    EXPECT_EQ(p->Child(2), a);
    c->SetSiblingIndex(-3);
    EXPECT_EQ(p->Child(0), c);
    EXPECT_EQ(b->SiblingIndex(), 1);
}

TEST(Transform, RefusesACycle) {
    Scene scene;
    Node* a = scene.CreateNode("a");
    Node* b = scene.CreateNode("b", a);
    b->SetParent(b);
    a->SetParent(b);
    EXPECT_EQ(a->Parent(), nullptr);
    EXPECT_EQ(b->Parent(), a);
}

TEST(Transform, InterpolationBlendsTheLastTwoSteps) {
    Scene scene;
    Node* n = scene.CreateNode("n");
    n->SetInterpolated(true);
    struct Mover : Component {
        void FixedUpdate() override { GetNode().SetLocalPosition(GetNode().LocalPosition() + glm::vec3(1, 0, 0)); }
    };
    n->AddComponent<Mover>();
    scene.Frame(0.03f); // one step, half a step left over
    EXPECT_NEAR(scene.GetTime().fixedAlpha, 0.5f, 1e-3);
    EXPECT_NEAR(n->InterpolatedPosition(scene.GetTime().fixedAlpha).x, 0.5f, 1e-3);
}

// Inactive nodes take no snapshots (pools hold many); one that becomes active again starts
// from where it stands instead of blending from where it was hidden.
TEST(Transform, AReactivatedNodeStartsFromWhereItStands) {
    Scene scene;
    Node* n = scene.CreateNode("n");
    n->SetInterpolated(true);
    scene.Frame(0.02f);
    n->SetActive(false);
    scene.Frame(0.03f);
    n->SetLocalPosition({7, 0, 0}); // moved while hidden, then shown
    n->SetActive(true);
    EXPECT_NEAR(n->InterpolatedPosition(0.0f).x, 7.0f, 1e-5);
    struct Mover : Component {
        void FixedUpdate() override { GetNode().SetLocalPosition(GetNode().LocalPosition() + glm::vec3(1, 0, 0)); }
    };
    n->AddComponent<Mover>();
    scene.Frame(0.02f);
    EXPECT_NEAR(n->InterpolatedPosition(0.5f).x, 7.5f, 1e-3) << "blends again once active";
    Node* other = scene.CreateNode("other");
    other->SetInterpolated(true);
    n->SetInterpolated(false);
    scene.Frame(0.02f); // the list stays sound when a node leaves it from the middle
    EXPECT_NEAR(n->InterpolatedPosition(0.5f).x, n->Position().x, 1e-5);
}

// The watcher hears of the first change after the placement was computed, the node's own or
// an ancestor's, and of nothing more until it is computed again.
TEST(Transform, AWorldWatcherHearsTheFirstChangeAfterEachComputation) {
    Scene scene;
    Node* parent = scene.CreateNode("parent");
    Node* n = scene.CreateNode("n", parent);
    auto* w = n->AddComponent<Watcher>();
    n->SetWorldWatcher(w);
    n->Position();
    n->SetLocalPosition({1, 0, 0});
    n->SetLocalRotationZ(0.0f, 1.0f);
    EXPECT_EQ(w->moves, 1) << "once until the placement is computed again";
    n->Position();
    parent->SetLocalScale(2.0f);
    EXPECT_EQ(w->moves, 2) << "an ancestor's change counts";
    n->Position();
    n->SetWorldWatcher(nullptr);
    n->SetLocalPosition({2, 0, 0});
    EXPECT_EQ(w->moves, 2);
}

// A parent changed again and again while its children stay uncomputed passes them over; a
// child or grandchild computed in between is reached by the next change, its watcher too.
TEST(Transform, ChangesReachDescendantsComputedSinceTheLast) {
    Scene scene;
    Node* root = scene.CreateNode("root");
    Node* child = scene.CreateNode("child", root);
    Node* grandchild = scene.CreateNode("grandchild", child);
    child->SetLocalPosition({1, 0, 0});
    grandchild->SetLocalPosition({0, 1, 0});
    auto* w = child->AddComponent<Watcher>();
    child->SetWorldWatcher(w);
    for (int k = 1; k <= 3; ++k) root->SetLocalPosition({static_cast<float>(k), 0, 0}); // nothing computed
    ExpectVec(grandchild->Position(), {4, 1, 0});
    root->SetLocalPosition({10, 0, 0});
    EXPECT_EQ(w->moves, 1) << "computed through its grandchild, the child hears the next change";
    ExpectVec(grandchild->Position(), {11, 1, 0});
    root->SetLocalScale(2.0f);
    root->SetLocalScale(3.0f);
    child->Position(); // computed again
    root->SetLocalPosition({0, 0, 0});
    EXPECT_EQ(w->moves, 3) << "the scale change after the computation, then the move after the next";
    ExpectVec(grandchild->Position(), {3, 3, 0});
}

// PrepareDraw hooks run only when a renderer asks, never in the frame loop.
TEST(Transform, PrepareDrawHooksRunOnlyWhenAsked) {
    Scene scene;
    int prepared = 0;
    scene.AddHook(FrameHook::PrepareDraw, [&] { ++prepared; });
    scene.Frame(0.03f);
    EXPECT_EQ(prepared, 0);
    scene.PrepareDraw();
    EXPECT_EQ(prepared, 1);
}

// A rotation given as a direction turns the node exactly as the same angle in degrees does,
// reports that angle when asked, and gives way to a later SetLocalEulerAngles.
TEST(Transform, RotationFromADirectionMatchesTheAngle) {
    Scene scene;
    Node* parent = scene.CreateNode("parent");
    parent->SetLocalPosition({3, 4, 0});
    parent->SetLocalScale(2.0f);
    Node* byAngle = scene.CreateNode("byAngle", parent);
    Node* byDir = scene.CreateNode("byDir", parent);
    for (float deg : {0.0f, 30.0f, 90.0f, 135.0f, 179.5f, -60.0f, -179.5f}) {
        const float r = glm::radians(deg);
        byAngle->SetLocalEulerAngles({0, 0, deg});
        byDir->SetLocalRotationZ(std::cos(r), std::sin(r));
        byAngle->SetLocalPosition({1, 2, 0});
        byDir->SetLocalPosition({1, 2, 0});
        ExpectVec(byDir->TransformPoint({1, 0, 0}), byAngle->TransformPoint({1, 0, 0}));
        EXPECT_NEAR(byDir->LocalEulerAngles().z, deg, 1e-3) << deg;
        EXPECT_NEAR(byDir->WorldAngleZ(), byAngle->WorldAngleZ(), 1e-3) << deg;
    }
    byDir->SetLocalEulerAngles({0, 0, 45});
    ExpectVec(byDir->TransformPoint({1, 0, 0}), parent->TransformPoint({1 + std::sqrt(0.5f), 2 + std::sqrt(0.5f), 0}));
}

} // namespace
