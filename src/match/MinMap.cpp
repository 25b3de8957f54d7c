#include "match/MinMap.h"

#include "arena/MonoPoolSnake.h"
#include "engine/core/Node.h"
#include "engine/ui/Image.h"

namespace Arvella {

engine::Node* MinMap::BuildItem(SnakeObj& /*obj*/) {
    MonoPools* pools = MonoPoolSnake::Pools();
    engine::Node* dot = pools ? pools->Spawn(DotKey, &GetNode()) : nullptr;
    if (!dot) return nullptr;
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
    for (size_t i = self.ChildCount(); i-- > 0;) MonoPoolSnake::DeSpawn(self.Child(i));
}

} // namespace Arvella
