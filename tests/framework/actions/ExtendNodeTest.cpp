/*
 * Exercises the static helpers of ExtendNode, which accept a node or one of its components and act
 * on the node behind it. Parenting, child order, size, colour, position and visibility are set
 * through a helper and then read back, often from the node itself. Destruction is completed by the
 * scene, so a frame is run before handles are expected to be empty.
 */
#include "engine/core/Handle.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "framework/ExtendNode.h"

#include <gtest/gtest.h>

#include <vector>

using namespace engine;
using Arvella::ExtendNode;

namespace {

// A bare component, used to reach a node through a component and to have one without a UI
// rectangle.
struct Tag : Component {};

struct ExtendNodeTest : ::testing::Test {
    Scene scene;
    Node* parent = scene.CreateNode("Parent");

    // Sibling order follows the index, so the returned vector and the parent's children line up
    // when the parent was empty.
    std::vector<Node*> Children(int n) {
        std::vector<Node*> out;
        for (int i = 0; i < n; ++i) out.push_back(scene.CreateNode("C" + std::to_string(i), parent));
        return out;
    }
};

TEST_F(ExtendNodeTest, AddActorInAllFourForms) {
    parent->SetLocalPosition({10.0f, 0.0f, 0.0f});
    Tag* parentTag = parent->AddComponent<Tag>();
    struct Case {
        int form;
        bool stays;
    };
    // Forms 0 and 1 pass the child as a node, 2 and 3 as a component; the odd forms pass the
    // parent as a component.
    for (Case c : {Case{0, false}, {1, false}, {2, true}, {3, true}}) {
        Node* child = scene.CreateNode("Child");
        child->SetLocalPosition({3.0f, 4.0f, 5.0f});
        child->SetLocalScale(2.0f);
        Tag* childTag = child->AddComponent<Tag>();
        switch (c.form) {
        case 0: ExtendNode::AddActor(parent, child, c.stays); break;
        case 1: ExtendNode::AddActor(parentTag, child, c.stays); break;
        case 2: ExtendNode::AddActor(parent, childTag, c.stays); break;
        default: ExtendNode::AddActor(parentTag, childTag, c.stays); break;
        }
        EXPECT_EQ(child->Parent(), parent) << c.form;
        // The child's scale of 2 is reset to 1 even when its world position is kept.
        EXPECT_EQ(child->LocalScale(), glm::vec3(1.0f)) << c.form;
        if (c.stays) {
            // The parent stands at x = 10, so world x 3 becomes local 3 - 10 = -7.
            EXPECT_EQ(child->LocalPosition(), glm::vec3(-7.0f, 4.0f, 5.0f)) << "world placement kept";
        } else {
            EXPECT_EQ(child->LocalPosition(), glm::vec3(0.0f, 0.0f, 5.0f)) << "depth kept";
        }
    }
}

TEST_F(ExtendNodeTest, ClearChildrenWithoutCleanUpLeavesThemAliveAndParentless) {
    std::vector<Node*> kids = Children(3);
    ExtendNode::ClearChildren(parent, false);
    scene.Frame(0.02f);
    EXPECT_EQ(parent->ChildCount(), 0u);
    for (Node* kid : kids) {
        EXPECT_EQ(kid->Parent(), nullptr);
        EXPECT_FALSE(kid->IsDestroyed());
    }
    // A detached child joins the end of the root list, so going from last to first leaves kids[0]
    // as the final root.
    EXPECT_EQ(scene.Root(scene.RootCount() - 1), kids[0]) << "detached last to first";
}

TEST_F(ExtendNodeTest, ClearChildrenWithCleanUpDestroysThem) {
    std::vector<Node*> kids = Children(2);
    Handle<Node> a = kids[0], b = kids[1];
    ExtendNode::ClearChildren(parent->AddComponent<Tag>(), true);
    // The parent is empty at once, before the frame that finishes the destruction.
    EXPECT_EQ(parent->ChildCount(), 0u);
    scene.Frame(0.02f);
    EXPECT_FALSE(a);
    EXPECT_FALSE(b);
}

TEST_F(ExtendNodeTest, SetZIndexClampsAndIgnoresRoots) {
    struct Case {
        int index, expected;
    };
    // Four children give indexes 0 to 3, so 9 is clamped to 3 and -4 to 0. The moved child starts
    // at 2, which no case expects, so a call that did nothing would fail.
    for (Case c : {Case{1, 1}, {9, 3}, {-4, 0}, {3, 3}, {0, 0}}) {
        std::vector<Node*> kids = Children(4);
        ExtendNode::SetZIndex(kids[2], c.index);
        EXPECT_EQ(ExtendNode::GetZIndex(kids[2]), c.expected) << c.index;
        // Empties the parent so that the next four children start again from index 0.
        ExtendNode::ClearChildren(parent, true);
    }
    Node* root = scene.CreateNode("Root");
    const int before = ExtendNode::GetZIndex(root);
    ExtendNode::SetZIndex(root->AddComponent<Tag>(), 0);
    EXPECT_EQ(ExtendNode::GetZIndex(root), before) << "no parent: nothing";
}

TEST_F(ExtendNodeTest, RectangleSizeAndAlpha) {
    Node* node = scene.CreateNode("Bar", parent);
    auto* rect = RectTransform::Of(*node);
    rect->SetAnchor({0.5f, 0.5f}, {200.0f, 40.0f});
    auto* image = node->AddComponent<Image>();
    image->color = {0.2f, 0.4f, 0.6f, 1.0f};
    EXPECT_FLOAT_EQ(ExtendNode::GetWidth(image), 200.0f);
    EXPECT_FLOAT_EQ(ExtendNode::GetHeight(image), 40.0f);
    // Changing the width must leave the height alone, just as SetAlpha below must leave red, green
    // and blue.
    ExtendNode::SetWidth(image, 75.0f);
    EXPECT_FLOAT_EQ(ExtendNode::GetWidth(image), 75.0f);
    EXPECT_FLOAT_EQ(ExtendNode::GetHeight(image), 40.0f);
    ExtendNode::SetAlpha(image, 0.25f);
    EXPECT_EQ(image->color, glm::vec4(0.2f, 0.4f, 0.6f, 0.25f));

    LogCapture log;
    // The parent node was made without a RectTransform: the width reads as 0 and the problem is
    // logged.
    EXPECT_EQ(ExtendNode::GetWidth(parent->AddComponent<Tag>()), 0.0f);
    EXPECT_TRUE(log.Contains("no UI rectangle"));
}

TEST_F(ExtendNodeTest, PositionScaleAndVisibility) {
    Node* node = scene.CreateNode("N", parent);
    Tag* tag = node->AddComponent<Tag>();
    node->SetLocalPosition({1.0f, 1.0f, -2.0f});
    // The setter returns the argument it was given, component or node, so calls can be chained.
    // The form with two numbers leaves z at -2, while the vector form replaces it.
    EXPECT_EQ(ExtendNode::SetPosition(tag, 4.0f, 5.0f), tag);
    EXPECT_EQ(node->LocalPosition(), glm::vec3(4.0f, 5.0f, -2.0f));
    EXPECT_EQ(ExtendNode::SetPosition(node, glm::vec3(7.0f, 8.0f, 9.0f)), node);
    EXPECT_EQ(node->LocalPosition(), glm::vec3(7.0f, 8.0f, 9.0f));
    ExtendNode::SetScale(tag, 0.5f);
    // One number scales all three axes, depth included.
    EXPECT_EQ(node->LocalScale(), glm::vec3(0.5f));

    parent->SetActive(false);
    EXPECT_TRUE(ExtendNode::IsVisible(tag)) << "its own flag, not its parents'";
    ExtendNode::SetVisible(tag, false);
    // Hidden through the tag and read through the node: both reach the same flag.
    EXPECT_FALSE(ExtendNode::IsVisible(node));
    ExtendNode::SetVisible(node, true);
    EXPECT_TRUE(node->ActiveSelf());
}

} // namespace
