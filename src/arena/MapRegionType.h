#pragma once
// Kinds of entity in the region grid.
namespace Arvella {

enum class MapRegionType : int {
    REGION_TYPE_FOOD = 0,
    REGION_TYPE_SNAKE = 1,
};

} // namespace Arvella
