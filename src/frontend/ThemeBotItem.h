#pragma once
// One power-up upgrade row of the theme screen: the level, its bar and the price of the next
// level. Levels are bought one at a time with coins and make the power-up last longer.
#include "engine/core/Component.h"
#include "framework/FoodId.h"

#include <array>

namespace engine {
class Image;
class Text;
} // namespace engine

namespace Arvella {

class UIButton;

class ThemeBotItem : public engine::Component {
public:
    static constexpr int MaxLvl = 10;
    // Full width of the level bar.
    static constexpr float BarWidth = 680.0f;
    // The price of the next level, indexed by the current level.
    static constexpr std::array<int, MaxLvl> LvlCharge{500, 1000, 5000, 1500, 5000, 2000, 10000, 2500, 15000, 20000};
    // What the price label shows once the last level is reached.
    static constexpr const char* MaxText = "Max";

    FoodId id = FoodId::BotMagnetic;
    engine::Image* progress = nullptr;
    engine::Text* lblNum = nullptr; // layout text (the power-up's name); never written here
    engine::Text* lblLvl = nullptr;
    engine::Text* lblCharge = nullptr;
    UIButton* btnBuy = nullptr; // optional: its coin icon is hidden once there is no price

    // The stored level, its bar (lvl / 10 of the full width) and the next price ("Max" at 10).
    void InfoUpdate();
    // Buys one level: "Max level" at 10, "No enough coins" when short; else pays and refreshes.
    void OnBtnBuy();

    void OnEnable() override { InfoUpdate(); }
};

} // namespace Arvella
