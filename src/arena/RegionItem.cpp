/*
 * Places the food of one grid cell as children of its node. A top-up counts those children, draws
 * a quadrant, places one item at once and leaves extras to MapRegion, which later calls the same
 * placing method. A delayed item uses the quadrant current when it falls due, not the one drawn
 * when it was scheduled. Food from defeated snakes ignores both the count and the quadrant.
 */
#include "arena/RegionItem.h"

#include "arena/Food.h"
#include "arena/MapRegion.h"
#include "arena/MonoPoolSnake.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Random.h"

namespace Arvella {

int RegionItem::FoodCount() const { return static_cast<int>(GetNode().ChildCount()); }

void RegionItem::BuildCheck() {
    // Counted before the new item is added, so a cell holding 1 gets one now and two later, ending
    // at 4.
    const int n = FoodCount();
    if (n > 10) return;
    nowRdmArea = engine::Random::Current().Range(0, 4);
    BuildRdmFood();
    MapRegion* region = MapRegion::Ins();
    if (!region) return;
    if (n <= 3) region->ScheduleBuild(*this, 0.2f);
    if (n <= 1) region->ScheduleBuild(*this, 0.4f);
}

void RegionItem::BuildOriginal() {
    for (int k = 0; k < 5; ++k) BuildCheck();
}

void RegionItem::BuildRdmFood() {
    MonoPools* pools = MonoPoolSnake::Pools();
    engine::Node* piece = pools ? MonoPoolSnake::SpawnRdmFood(*pools) : nullptr;
    if (!piece) return;
    auto* food = piece->GetComponent<Food>();
    if (!food) {
        engine::Log().error("BuildRdmFood: piece '{}' has no Food", piece->Name());
        MonoPoolSnake::DeSpawn(piece);
        return;
    }
    piece->SetParent(&GetNode(), true);
    // The eaten animation ends at scale 0, so a reused piece needs its size set again.
    piece->SetLocalScale(1.0f);
    // The mask keeps the index within the four offsets. An offset of 2.5 with up to 1.5 of scatter
    // puts items 1 to 4 units from the centre on each axis, inside the cell's half side of 5.
    const glm::vec3 c = GetNode().Position() + area[static_cast<size_t>(nowRdmArea & 3)];
    piece->SetPosition(RandomArea({c.x, c.y}));
    piece->ResetInterpolation();
    food->InitFoodType(false);
}

void RegionItem::BuildDieFood(glm::vec3 at) {
    engine::Random& rnd = engine::Random::Current();
    const int k = rnd.Range(1, 3);
    MonoPools* pools = MonoPoolSnake::Pools();
    if (!pools) return;
    for (int i = 0; i < k; ++i) {
        engine::Node* piece = MonoPoolSnake::SpawnDieFood(*pools);
        // A failed spawn ends the call, but an item placed before it stays.
        if (!piece) return;
        auto* food = piece->GetComponent<Food>();
        if (!food) {
            engine::Log().error("BuildDieFood: piece '{}' has no Food", piece->Name());
            MonoPoolSnake::DeSpawn(piece);
            return;
        }
        piece->SetParent(&GetNode(), true);
        piece->SetLocalScale(1.0f);
        const float u = rnd.Range(-0.38f, 0.38f);
        const float v = rnd.Range(-0.38f, 0.38f);
        piece->SetPosition({at.x + u, at.y + v, 0.0f});
        piece->ResetInterpolation();
        food->InitFoodType(true);
    }
}

glm::vec3 RegionItem::RandomArea(glm::vec2 center) {
    engine::Random& rnd = engine::Random::Current();
    const float u = rnd.Range(-1.5f, 1.5f);
    const float v = rnd.Range(-1.5f, 1.5f);
    return {center.x + u, center.y + v, 0.0f};
}

} // namespace Arvella
