/*
 * Wraps calls on nodes, components and graphics with null checks that, as a rule, log the helper's
 * name. Overloads for components first find the carrying node and usually hand it to the node
 * version, which does the work. Size helpers go through a resolver of their own. No state is kept
 * here; changes land directly on the scene's objects.
 */
#include "framework/ExtendNode.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "framework/GameApp.h"

#include <algorithm>

namespace Arvella {

engine::Node* ExtendNode::NodeOf(engine::Node* node, const char* what) {
    if (!node) engine::Log().error("ExtendNode.{}: no node", what);
    return node;
}

engine::Node* ExtendNode::NodeOf(const engine::Component* component, const char* what) {
    // A component not attached to a node counts as missing, so callers need to test only the
    // returned pointer.
    if (!component || !component->node()) {
        engine::Log().error("ExtendNode.{}: no component", what);
        return nullptr;
    }
    return component->node();
}

// ---------------------------------------------------------------- parenting

void ExtendNode::AddActor(engine::Node* parent, engine::Node* child, bool worldPositionStays) {
    // Both arguments are resolved before the test, so when both are missing each gets its log
    // line.
    engine::Node* p = NodeOf(parent, "AddActor");
    engine::Node* c = NodeOf(child, "AddActor");
    if (!p || !c) return;
    // Must precede SetParent, which keeps local values in this mode: the child then lands on its
    // new parent's origin.
    if (!worldPositionStays) c->SetLocalPosition(0.0f, 0.0f);
    c->SetParent(p, worldPositionStays);
    // Comes after the move, so the scale ends as 1 whatever the move did to it.
    c->SetLocalScale(1.0f);
}

void ExtendNode::AddActor(engine::Component* parent, engine::Node* child, bool worldPositionStays) {
    // A missing parent travels on as null and is logged a second time by the node overload.
    AddActor(NodeOf(parent, "AddActor"), child, worldPositionStays);
}

void ExtendNode::AddActor(engine::Node* parent, engine::Component* child, bool worldPositionStays) {
    AddActor(parent, NodeOf(child, "AddActor"), worldPositionStays);
}

void ExtendNode::AddActor(engine::Component* parent, engine::Component* child, bool worldPositionStays) {
    AddActor(NodeOf(parent, "AddActor"), NodeOf(child, "AddActor"), worldPositionStays);
}

void ExtendNode::ClearChildren(engine::Node* ui, bool cleanUp) {
    engine::Node* n = NodeOf(ui, "ClearChildren");
    if (!n) return;
    // Detaching shrinks the child list, so walking backwards keeps the remaining indexes valid.
    // Three children are visited as 2, 1, 0; with none, the test fails before the unsigned counter
    // is used.
    for (size_t i = n->ChildCount(); i-- > 0;) {
        engine::Node* child = n->Child(i);
        child->SetParent(nullptr, true);
        if (cleanUp) GameApp::Destroy(child);
    }
}

void ExtendNode::ClearChildren(engine::Component* ui, bool cleanUp) { ClearChildren(NodeOf(ui, "ClearChildren"), cleanUp); }

// ---------------------------------------------------------------- tweens

void ExtendNode::ClearActions(const engine::Component* ui, bool complete) {
    if (!ui) {
        engine::Log().error("ExtendNode.ClearActions: no component");
        return;
    }
    if (!ui->node()) return;
    // The key is the component's id, not the node's, so tweens keyed by other components on the
    // same node go on.
    ui->node()->GetScene().Tweens().Kill(ui->InstanceId(), complete);
}

// ---------------------------------------------------------------- UI rectangle and colour

namespace {
// A null component, one without a node and a node without a RectTransform all end in the same log
// line and a null result.
engine::RectTransform* RectOf(const engine::Component* ui, const char* what) {
    engine::RectTransform* rect = ui && ui->node() ? ui->node()->GetComponent<engine::RectTransform>() : nullptr;
    if (!rect) engine::Log().error("ExtendNode.{}: the node has no UI rectangle", what);
    return rect;
}
} // namespace

float ExtendNode::GetWidth(const engine::Component* ui) {
    const engine::RectTransform* rect = RectOf(ui, "GetWidth");
    return rect ? rect->GetRect().Width() : 0.0f;
}

float ExtendNode::GetHeight(const engine::Component* ui) {
    const engine::RectTransform* rect = RectOf(ui, "GetHeight");
    return rect ? rect->GetRect().Height() : 0.0f;
}

void ExtendNode::SetWidth(engine::Component* ui, float x) {
    // The current height is written back, since SetSize takes both dimensions.
    if (engine::RectTransform* rect = RectOf(ui, "SetWidth")) rect->SetSize({x, rect->GetRect().Height()});
}

void ExtendNode::SetAlpha(engine::Graphic* graphic, float alpha) {
    if (!graphic) {
        engine::Log().error("ExtendNode.SetAlpha: no graphic");
        return;
    }
    graphic->color.a = alpha;
}

// ---------------------------------------------------------------- transform and visibility

void ExtendNode::SetScale(engine::Node* ui, float sxy) {
    if (engine::Node* n = NodeOf(ui, "SetScale")) n->SetLocalScale(sxy);
}

void ExtendNode::SetScale(const engine::Component* ui, float sxy) { SetScale(NodeOf(ui, "SetScale"), sxy); }

// Unlike the component overload, this one treats null as plainly invisible and logs nothing.
bool ExtendNode::IsVisible(const engine::Node* ui) { return ui && ui->ActiveSelf(); }

bool ExtendNode::IsVisible(const engine::Component* ui) {
    const engine::Node* n = NodeOf(ui, "IsVisible");
    return n && n->ActiveSelf();
}

void ExtendNode::SetVisible(engine::Node* ui, bool visible) {
    if (engine::Node* n = NodeOf(ui, "SetVisible")) n->SetActive(visible);
}

void ExtendNode::SetVisible(const engine::Component* ui, bool visible) { SetVisible(NodeOf(ui, "SetVisible"), visible); }

void ExtendNode::SetZIndex(engine::Node* ui, int index) {
    engine::Node* n = NodeOf(ui, "SetZIndex");
    if (!n || !n->Parent()) return;
    // With four siblings last is 3, so index 9 becomes 3 and -1 becomes 0. The inner max keeps the
    // upper bound from falling below the lower one, which std::clamp does not allow.
    const int last = static_cast<int>(n->Parent()->ChildCount()) - 1;
    n->SetSiblingIndex(std::clamp(index, 0, std::max(last, 0)));
}

void ExtendNode::SetZIndex(const engine::Component* ui, int index) { SetZIndex(NodeOf(ui, "SetZIndex"), index); }

int ExtendNode::GetZIndex(const engine::Node* ui) {
    // The null test is written out because NodeOf takes a non-const node. The 0 returned here is
    // also the index of a first sibling, so it does not by itself signal a failure.
    if (!ui) {
        engine::Log().error("ExtendNode.GetZIndex: no node");
        return 0;
    }
    return ui->SiblingIndex();
}

int ExtendNode::GetZIndex(const engine::Component* ui) { return GetZIndex(NodeOf(ui, "GetZIndex")); }

} // namespace Arvella
