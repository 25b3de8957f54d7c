#pragma once
// A food item or power-up bottle lying in the arena. It pulses in size, expires when it is
// body food, and flies into the head that eats it.
#include "arena/RegionEntity.h"
#include "framework/FoodId.h"

#include <cstdint>

namespace Arvella {

class Food final : public RegionEntity {
public:
    static constexpr float scaleMin = 0.9f;
    static constexpr float scaleTime = 0.72f;
    static constexpr float EatenTime = 0.35f; // seconds of the eaten animation

    static inline int64_t lastFlyScore = 0;
    static inline int64_t lastAudioCandy = 0;

    FoodId fid = FoodId::Pumpkin; // from the template
    bool isBeEat = false;
    float scaleDelta = -scaleTime;
    int64_t DieTime = -1; // clock time a body food expires; -1 for items that do not

    FoodType foodType() const { return _foodType; }
    // True while the eaten animation runs (the item is still a child of its cell).
    bool IsAnimating() const { return _animating; }

    // Puts a freshly spawned item into play: kind, lifetime, registration, zero size.
    void InitFoodType(bool isDieFood);
    bool EnterMap(MapRegion& region) override;
    // The item is being eaten (already out of the food map): it flies to `target`, the
    // eater's position, unless it is out of sight.
    void OnBeEat(glm::vec3 target);
    // True when the floating score of an eaten item may show now (at most one per 200 ms);
    // taking it starts the next wait.
    static bool TakeFlyScore();
    static void PlayFoodSound(FoodType ft);

    void OnEnable() override;
    void FixedUpdate() override;

private:
    friend class MapRegion;

    // Takes an expired item out of the grid and the food map and pools it.
    void Retire();

    FoodType _foodType = FoodType::CANDY;
    bool _animating = false;
    bool _checkExpiry = false; // set when the item becomes active; checked on its next step
};

} // namespace Arvella
