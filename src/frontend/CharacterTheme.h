#pragma once
// The theme screen's preview snake and the skin being designed. Every colour added and the
// first move of the eye or the mouth away from 0 add 50 coins to the price of the pending
// skin; buying stores it as the player's character. The preview sways left and right.
//
// The node's children are the segments (UI images), the last child being the head.
#include "engine/core/Component.h"

#include <glm/glm.hpp>

#include <array>
#include <vector>

namespace engine {
class Image;
}

namespace Arvella {

class UIButton;
class UITheme;

class CharacterTheme : public engine::Component {
public:
    static constexpr int MaxColors = 20;
    static constexpr int Price = 50;
    static constexpr int EyeCount = 16; // face toggles 0..15 are eyes, 16 on are mouths

    engine::Image* eye = nullptr;
    engine::Image* mouth = nullptr;
    UIButton* btnBuy = nullptr; // its label shows the price

    // Appends a palette index (ignored without a price once 20 are chosen).
    void AddColor(int index);
    // 0..15 choose the eye, 16 on the mouth (index - 16).
    void AddEyeMouth(int index);
    // Paints the preview from the pending skin and shows the buy button while it has a price.
    void SetTheme();
    // Stores the pending skin as the player's character (the whole skin is replaced).
    void BuyTheme();
    // Both discard the whole pending skin and switch the screen's colour toggles off.
    void RevokeColor();
    void RevokeEyeMouth();
    int GetCharge() const { return charge; }

    const std::vector<int>& DeltaColor() const { return deltaColor; }
    const std::array<int, 2>& DeltaEyeMouth() const { return deltaEyeMouth; }
    // The segment images, head first.
    const std::vector<engine::Image*>& Bodies() const { return bodies; }

    void Awake() override;
    void FixedUpdate() override;

private:
    void ShowCharge();
    UITheme* Theme() const;

    std::vector<engine::Image*> bodies;
    std::vector<int> deltaColor;
    std::array<int, 2> deltaEyeMouth{0, 0};
    int charge = 0;
    float hmDir = 1.0f;
    float speed = 3.0f;
    [[maybe_unused]] glm::vec3 direction{0.0f}; // the preview never turns; it only sways
    [[maybe_unused]] float targetAngle = 0.0f;
};

} // namespace Arvella
