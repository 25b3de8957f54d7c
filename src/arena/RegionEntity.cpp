#include "arena/RegionEntity.h"

#include "arena/MapRegion.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"

namespace Arvella {

RegionEntity::~RegionEntity() {
    if (node() && node()->WorldWatcher() == this) node()->SetWorldWatcher(nullptr);
    // A registered entity going away leaves its slot taken rather than free: the cell lists
    // may still name it (the id map has the same gap).
    if (MapRegion* region = MapRegion::Ins()) region->Grid().Forget(*this);
}

void RegionEntity::OnWorldMoved() {
    if (MapRegion* region = MapRegion::Ins()) region->Grid().MarkStale(*this);
}

void RegionEntity::Locate(glm::vec2& pos, float& radius) const {
    const glm::vec3 at = GetPosition();
    pos = {at.x, at.y};
    radius = GetRadius();
}

glm::vec3 RegionEntity::GetPosition() const { return GetNode().Position(); }

float RegionEntity::GetRadius() const { return _sprite ? RadiusFrom(_sprite->GetNode().LocalToWorld()) : 0.0f; }

float RegionEntity::RadiusFrom(const glm::mat4& m) const { return _sprite ? RadiusOf(m[0][0], m[1][0], _sprite->LocalSize()) : 0.0f; }

void RegionEntity::EntityBuild(MapRegionType type) {
    MapRegion* region = MapRegion::Ins();
    _entityId = NextId++;
    _sprite = GetComponent<engine::SpriteRenderer>();
    if (!region) {
        engine::Log().error("EntityBuild: no region grid");
        return;
    }
    if (EnterMap(*region)) region->AddNodeToRegion(type, *this);
}

} // namespace Arvella
