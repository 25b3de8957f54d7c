#include "arena/RegionEntity.h"

#include "arena/MapRegion.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"

#include <cmath>

namespace Arvella {

RegionEntity::~RegionEntity() {
    if (node() && node()->WorldWatcher() == this) node()->SetWorldWatcher(nullptr);
    // A registered entity going away leaves its slot unused rather than free: the cell lists
    // may still name it (the id map has the same gap).
    if (MapRegion* region = MapRegion::Ins()) {
        if (const int s = region->SlotOf(*this); s >= 0) region->ClearSlot(s);
    }
}

void RegionEntity::OnWorldMoved() {
    MapRegion* region = MapRegion::Ins();
    if (!region) return;
    region->NoteMoved(*this);
}

glm::vec3 RegionEntity::GetPosition() const { return GetNode().Position(); }

float RegionEntity::GetRadius() const {
    if (!_sprite) return 0.0f;
    return RadiusFrom(_sprite->GetNode().LocalToWorld());
}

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
