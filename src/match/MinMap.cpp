/*
 * Keeps the minimap's dots as pooled children of its own node and sizes the border with the scale
 * the dots use.
 */
#include "match/MinMap.h"

#include "arena/MapInfo.h"
#include "arena/MonoPoolSnake.h"
#include "engine/core/Node.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace Arvella {

engine::Node* MinMap::BuildItem(SnakeObj& /*obj*/) {
    MonoPools* pools = MonoPoolSnake::Pools();
    engine::Node* dot = pools ? pools->Spawn(DotKey, &GetNode()) : nullptr;
    if (!dot) return nullptr;
    // A pooled dot may carry the look and place of its last use, so they are set anew.
    if (auto* image = dot->GetComponent<engine::Image>()) image->color = glm::vec4(1.0f);
    dot->SetLocalScale({1.0f, 1.0f, 1.0f});
    dot->SetLocalPosition(glm::vec3(0.0f));
    return dot;
}

void MinMap::DestroyItem(engine::Node* item) {
    if (item && item->Parent() == &GetNode()) MonoPoolSnake::DeSpawn(item);
}

void MinMap::ClearItems() {
    engine::Node& self = GetNode();
    engine::Node* line = border ? &border->GetNode() : nullptr;
    // Goes from the last child down, so a removal does not shift the children still to visit.
    for (size_t i = self.ChildCount(); i-- > 0;)
        if (self.Child(i) != line) MonoPoolSnake::DeSpawn(self.Child(i));
    if (border) {
        // Half a line is added on each side: a radius of 50 would give 2 * 60 + 3 = 123.
        const float side = 2.0f * ToMap(glm::vec2(MapInfo::GridRadius)).x + BorderLine;
        border->SetAnchor({0.5f, 0.5f}, {side, side});
        border->anchoredPosition = glm::vec2(0.0f);
    }
}

} // namespace Arvella
