/*
 * Runs an arena item from spawn to pool. InitFoodType resets a reused object and sets its kind and
 * lifetime, FixedUpdate then pulses it and watches the clock, and it leaves either through Retire
 * when it expires or through OnBeEat when eaten. Deadlines and the shared score and sound limits
 * all read Now().
 */
#include "arena/Food.h"

#include "arena/ISnakeCatalog.h"
#include "arena/ISnakeGame.h"
#include "arena/MapRegion.h"
#include "arena/MonoPoolSnake.h"
#include "engine/core/Node.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "framework/DateUtil.h"

#include <algorithm>

namespace Arvella {

namespace {
ISnakeGame* Game() {
    MapRegion* region = MapRegion::Ins();
    return region ? region->game : nullptr;
}
// The match clock while there is a match controller.
int64_t Now() {
    const ISnakeGame* game = Game();
    return game ? game->MatchMillis() : DateUtil::CurrentTimeMillis();
}
float Lerp01(float a, float b, float t) { return a + (b - a) * std::clamp(t, 0.0f, 1.0f); }
} // namespace

void Food::InitFoodType(bool isDieFood) {
    isBeEat = false;
    _animating = false;
    _checkExpiry = false;
    scaleDelta = -scaleTime;
    DieTime = -1;
    if (isDieFood) {
        _foodType = FoodType::DIE_BODY;
        engine::Random& rnd = engine::Random::Current();
        scaleDelta = rnd.Range(-scaleTime, scaleTime);
        const int r = rnd.Range(0, 100);
        // The roll picks the lifetime in milliseconds: 12 gives 30 s, 35 gives 40 s, 80 gives 50
        // s.
        const int64_t lifetime = r < 30 ? 30000 : r < 50 ? 40000 : 50000;
        DieTime = Now() + lifetime;
    } else {
        _foodType = static_cast<int>(fid) > 14 ? FoodType::BOTTLE : FoodType::CANDY;
    }
    EntityBuild(MapRegionType::REGION_TYPE_FOOD);
    GetNode().SetLocalScale(glm::vec3(0.0f));
}

void Food::OnEnable() {
    // Hierarchy changes are not safe inside an activation walk, so an item that expired
    // while hidden is retired on its next step instead of here.
    if (DieTime > 0 && DieTime < Now()) _checkExpiry = true;
}

void Food::FixedUpdate() {
    if (isBeEat) return;
    const int64_t now = Now();
    if (_checkExpiry) {
        _checkExpiry = false;
        if (DieTime > 0 && DieTime < now) {
            Retire();
            return;
        }
    }
    ISnakeGame* game = Game();
    // Out of sight an item neither pulses nor reaches the expiry test below; only the check
    // requested by OnEnable can retire it there.
    if (game && game->IsOutCamera(GetNode(), GetRadius())) return;
    if (DieTime > 0 && now >= DieTime) {
        Retire();
        return;
    }
    scaleDelta += engine::Time::FixedDeltaTime();
    engine::Node& n = GetNode();
    // Growth starts from the current scale, so a new item swells from zero and a running one
    // continues without a jump.
    const float s = n.LocalScale().x;
    const float d = scaleDelta;
    float size;
    if (d < 0.0f) {
        size = Lerp01(s, 1.1f, d * 1.39f + 1.0f);
    } else {
        // The factor 1.39 is about 1 / scaleTime, so each half of the pulse spans 0 to 1: at d =
        // 0.36 t is 0.5 and the size 1.0, halfway from 1.1 to 0.9.
        size = Lerp01(1.1f, scaleMin, d * 1.39f);
        if (scaleDelta >= scaleTime) scaleDelta = -scaleTime;
    }
    n.SetLocalScale({size, size, n.LocalScale().z});
}

void Food::Retire() {
    if (MapRegion* region = MapRegion::Ins()) {
        region->RemoveNodeFromRegion(MapRegionType::REGION_TYPE_FOOD, *this);
        region->foodMap.Erase(EntityId());
    }
    // Clearing the deadline keeps OnEnable from flagging the pooled object as expired when it is
    // activated again.
    DieTime = -1;
    MonoPoolSnake::DeSpawn(&GetNode());
}

bool Food::EnterMap(MapRegion& region) {
    region.foodMap.Insert(EntityId(), this);
    return true;
}

void Food::OnBeEat(glm::vec3 target) {
    isBeEat = true;
    DieTime = -1;
    ISnakeGame* game = Game();
    MapRegion* region = MapRegion::Ins();
    if ((game && game->IsOutCamera(GetNode(), GetRadius())) || !region) {
        MonoPoolSnake::DeSpawn(&GetNode());
    } else {
        region->AnimateEaten(*this, target);
    }
}

bool Food::TakeFlyScore() {
    const int64_t now = Now();
    if (now - lastFlyScore <= 200) return false;
    lastFlyScore = now;
    return true;
}

void Food::PlayFoodSound(FoodType ft) {
    const int64_t now = Now();
    // Candy sounds keep 100 ms apart; a bottle always plays, yet also restarts the candy wait.
    if (ft != FoodType::BOTTLE && now - lastAudioCandy < 100) return;
    lastAudioCandy = now;
    ISnakeCatalog::Current().PlayFoodSound(ft == FoodType::BOTTLE);
}

} // namespace Arvella
