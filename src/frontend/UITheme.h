#pragma once
// The theme screen: three tabbed pages (power-up upgrades, colours, eyes and mouths), the
// swaying preview of the pending skin, the coin balance, and the buy, revoke, back and
// video-coin buttons.
#include "engine/core/Component.h"

#include <functional>
#include <vector>

namespace engine {
class Toggle;
} // namespace engine

namespace Arvella {

class CharacterTheme;
class SnakeAct;
class ThemeBotItem;
class UIAtlas;
class UIButton;

class UITheme : public engine::Component {
public:
    engine::Toggle* tg1 = nullptr;
    engine::Toggle* tg2 = nullptr;
    engine::Toggle* tg3 = nullptr;
    engine::Node* page1 = nullptr; // upgrades
    engine::Node* page2 = nullptr; // colour toggles
    engine::Node* page3 = nullptr; // face toggles
    UIAtlas* lblCoin = nullptr;
    engine::Node* layModel = nullptr;
    UIButton* btnBuy = nullptr; // the buy button goes through character->btnBuy
    engine::Node* leader = nullptr;
    // 0..15 choose eyes 0..15; from 16 on, mouth (index - 16).
    std::vector<engine::Toggle*> faces;
    // Index i chooses palette colour i.
    std::vector<engine::Toggle*> colors;
    std::vector<ThemeBotItem*> bots;
    CharacterTheme* character = nullptr;

    // Where the screen hands over to the rest of the game; the activity sets them when it
    // wires the screen. Without them the buttons log and do nothing more.
    std::function<void()> backHome;      // the transition back to the home screen
    std::function<void()> showVideoCoin; // the video-coin offer

    void OnCreate(SnakeAct* context) { ctx = context; }
    SnakeAct* Context() const { return ctx; }

    // Activates the screen, refreshes the coins and shows the preview.
    void Show();
    // The coin balance as plain decimal text.
    void InfoUpdate();

    void OnToggleChange(bool value);
    void OnColorValueChange(bool value);
    void OnEyeMouthValueChange(bool value);
    // Buys the pending skin: "No enough coins" when short; otherwise stores it, pays, goes home
    // and discards the pending skin.
    void OnBtnBuy();
    void OnBtnRevoke();
    // Home; the pending skin stays.
    void OnBtnBack();
    void OnBtnCoin();
    void OnBtnLeft() {}
    void OnBtnRight() {}

private:
    SnakeAct* ctx = nullptr;
};

} // namespace Arvella
