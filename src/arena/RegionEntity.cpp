#include "arena/RegionEntity.h"

#include "arena/Food.h"
#include "arena/MapRegion.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "match/SnakeNode.h"

namespace Arvella {

glm::vec3 RegionEntity::GetPosition() const { return GetNode().Position(); }

float RegionEntity::GetRadius() const {
    if (!_sprite) return 0.0f;
    return _sprite->GetBounds().Size().x * 0.5f * boundsScale;
}

void RegionEntity::EntityBuild(MapRegionType type) {
    MapRegion* region = MapRegion::Ins();
    _entityId = NextId++;
    _sprite = GetComponent<engine::SpriteRenderer>();
    if (!region) {
        engine::Log().error("EntityBuild: no region grid");
        return;
    }
    if (auto* seg = dynamic_cast<SnakeNode*>(this)) {
        region->snakeMap.Insert(_entityId, seg);
    } else if (auto* food = dynamic_cast<Food*>(this)) {
        region->foodMap.Insert(_entityId, food);
    } else {
        return;
    }
    region->AddNodeToRegion(type, *this);
}

} // namespace Arvella
