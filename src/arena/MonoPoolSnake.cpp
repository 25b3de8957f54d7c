/*
 * Takes food pieces from the pool manager and hands pieces back to it. A spawn draws a kind at
 * random, turns it into a pool key and asks that pool for a node. A missing manager or pool is
 * logged and gives nullptr, so callers test the result before placing it.
 */
#include "arena/MonoPoolSnake.h"

#include "arena/ISnakeCatalog.h"
#include "arena/SnakeConfig.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Random.h"
#include "engine/render/SpriteRenderer.h"

#include <array>

namespace Arvella::MonoPoolSnake {

MonoPools* Pools() {
    if (!MonoPools::Ins) engine::Log().error("MonoPoolSnake: there is no pool manager");
    return MonoPools::Ins;
}

void DeSpawn(engine::Node* node) {
    if (!node) return;
    if (MonoPools* pools = Pools()) pools->DeSpawn(node, 0.0f);
}

const std::string& FoodKey(FoodId id) {
    // Built once, so spawning food never builds strings.
    static const std::array<std::string, 21> keys = [] {
        std::array<std::string, 21> k;
        for (int i = 0; i < 21; ++i) {
            const std::string name = FoodIdName(static_cast<FoodId>(i));
            k[static_cast<size_t>(i)] = i < 15 ? "Food" + name : name;
        }
        return k;
    }();
    static const std::string none;
    const auto i = static_cast<int>(id);
    // An id outside 0 to 20 gets the static empty string, because the function returns a reference
    // and needs something lasting to refer to.
    return i >= 0 && i < 21 ? keys[static_cast<size_t>(i)] : none;
}

namespace {

engine::Node* SpawnKind(MonoPools& pools, FoodId id) {
    const std::string& key = FoodKey(id);
    engine::Node* node = pools.Spawn(key, nullptr);
    if (!node) engine::Log().error("SpawnRdmFood: no pool '{}'", key);
    return node;
}

engine::Node* SpawnCandy(MonoPools& pools) {
    const int i = engine::Random::Current().Range(0, static_cast<int>(SnakeConfig::FoodFood.size()));
    engine::Node* node = SpawnKind(pools, SnakeConfig::FoodFood[static_cast<size_t>(i)]);
    // The index that chose the kind also chooses the sprite, so the two must stay in the same
    // order.
    if (node) ISnakeCatalog::Current().SetFoodSp(node->GetComponent<engine::SpriteRenderer>(), i);
    return node;
}

} // namespace

engine::Node* SpawnRdmFood(MonoPools& pools) {
    const int r = engine::Random::Current().Range(0, 100);
    // The six draws from 49 to 54 go on to a bottle; the others give a candy.
    if (r < 49 || r > 54) return SpawnCandy(pools);
    const int b = engine::Random::Current().Range(0, static_cast<int>(SnakeConfig::FoodBot.size()));
    return SpawnKind(pools, SnakeConfig::FoodBot[static_cast<size_t>(b)]);
}

engine::Node* SpawnDieFood(MonoPools& pools) { return SpawnCandy(pools); }

} // namespace Arvella::MonoPoolSnake
