#pragma once
// Something registered in the region grid: a food item or a snake segment. It holds a
// process-wide unique id (a new one each time it is put into play); the grid keeps the cells
// it is registered in.
#include "arena/MapRegionType.h"
#include "arena/SpatialGrid.h"
#include "engine/core/Component.h"
#include "engine/render/SpriteRenderer.h"

#include <glm/glm.hpp>

#include <cmath>

namespace Arvella {

class MapRegion;

class RegionEntity : public engine::Component, public SpatialItem {
public:
    static inline int NextId = 1;

    ~RegionEntity() override;

    // Scale applied to the sprite width when the radius is computed (set per template).
    float boundsScale = 1.0f;

    int EntityId() const { return _entityId; }

    // World position of the entity's node.
    virtual glm::vec3 GetPosition() const;
    // Half the x size of the sprite's drawn bounds, times boundsScale; 0 without a sprite.
    virtual float GetRadius() const;

    // GetRadius for the given world matrix of the entity's node.
    float RadiusFrom(const glm::mat4& world) const;
    // GetPosition and GetRadius, for the grid.
    void Locate(glm::vec2& pos, float& radius) const override;

    // Takes a new id, enters the food or snake map and registers in the grid.
    void EntityBuild(MapRegionType type);
    // Puts the entity under its new id into the grid's map of its kind (foodMap, snakeMap);
    // false for a kind with no map, which then is not registered either.
    virtual bool EnterMap(MapRegion& /*region*/) { return false; }

    engine::SpriteRenderer* Sprite() const { return _sprite; }

    // True when the entity stands where its node does, so that the grid hears of its moves
    // as the node's world watcher; false when its owner keeps the placement and tells the
    // grid of each change (SpatialGrid::Note, MarkStale).
    virtual bool PlacedByNode() const { return true; }

    // The node moved: the placement the grid keeps is no longer its own.
    void OnWorldMoved() override;

private:
    // Half the x extent of a sprite of local size `size` drawn with `world`, times boundsScale:
    // the four transformed corners span |m00| w + |m10| h along x.
    float RadiusOf(float m00, float m10, glm::vec2 size) const {
        return (std::fabs(m00) * size.x + std::fabs(m10) * size.y) * 0.5f * boundsScale;
    }

    int _entityId = 0;
    engine::SpriteRenderer* _sprite = nullptr;
};

} // namespace Arvella
