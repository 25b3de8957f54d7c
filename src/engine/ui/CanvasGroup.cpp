/*
 * Combines the group settings that apply to a node by walking from it towards the root. The three
 * queries share that walk and differ in the callback, whose false result ends it early.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/core/Node.h"

namespace engine {
namespace {
// Walks the enabled groups from the node upwards, stopping after one that ignores its parents.
template <typename Fn>
void ForEachGroup(const Node& node, Fn&& fn) {
    for (const Node* n = &node; n; n = n->Parent()) {
        const auto* group = n->GetComponent<CanvasGroup>();
        // A disabled group is skipped whole, so its ignoreParentGroups does not stop the walk
        // either.
        if (!group || !group->Enabled()) continue;
        if (!fn(*group)) return;
        if (group->ignoreParentGroups) return;
    }
}
} // namespace

float CanvasGroup::EffectiveAlpha(const Node& node) {
    float alpha = 1.0f;
    ForEachGroup(node, [&](const CanvasGroup& g) {
        alpha *= g.alpha;
        return true;
    });
    return alpha;
}

bool CanvasGroup::AllowsInteraction(const Node& node) {
    bool allowed = true;
    // The assignment is also the return value: the first false ends the walk.
    ForEachGroup(node, [&](const CanvasGroup& g) { return allowed = g.interactable; });
    return allowed;
}

bool CanvasGroup::AllowsRaycasts(const Node& node) {
    bool allowed = true;
    ForEachGroup(node, [&](const CanvasGroup& g) { return allowed = g.blocksRaycasts; });
    return allowed;
}

} // namespace engine
