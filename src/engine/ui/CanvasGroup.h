#pragma once
// Group settings for a subtree: alpha multiplies down the tree, interactable and
// blocksRaycasts switch input off for everything below. A group with ignoreParentGroups
// stops the walk at itself.
#include "engine/core/Component.h"

namespace engine {

class Node;

class CanvasGroup : public Component {
public:
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    // Product of the alphas of the enabled groups on the node and its ancestors.
    static float EffectiveAlpha(const Node& node);
    // False when an enabled group on the node or above is not interactable.
    static bool AllowsInteraction(const Node& node);
    // False when an enabled group on the node or above does not block raycasts.
    static bool AllowsRaycasts(const Node& node);
};

} // namespace engine
