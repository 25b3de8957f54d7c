#pragma once
// The game's one activity: it owns the home screen, the theme screen and the match
// controller, switches between them with the screen fade, is the dialog manager every
// dialog shows on, receives completed purchases from the host and takes the back key
// when no dialog does.
#include "framework/Activity.h"

#include <memory>
#include <optional>
#include <string>

namespace engine {
class SpriteRenderer;
}

namespace Arvella {

class IMatchEndFlow;
class SnakeGame;
class UIHome;
class UITheme;
class UITransition;

class SnakeAct : public Activity {
public:
    engine::SpriteRenderer* bg = nullptr;
    UIHome* home = nullptr;
    UITheme* theme = nullptr;
    SnakeGame* game = nullptr;
    UITransition* transition = nullptr;
    // The host's OS version the arena is laid out for.
    int osVersion = 34;

    SnakeAct();
    ~SnakeAct() override;

    static SnakeAct* Ins() { return _ins; }

    void OnCreate() override;
    void OnBackPressed(bool sound) override;
    void BackHomeFromGame();
    void BackHomeFromTheme();
    // The purchase handler: credits a coin pack or records the no-ads item, then
    // "Payment successful". A record naming neither is logged and ignored.
    void OnPaySuccess(const std::string& msg);

    // The SKU of the no-ads item, and the coins of a coin pack (none for anything else).
    static std::string RemoveAdSku();
    static std::optional<int> CoinReward(const std::string& sku);

    bool ThemeShowing() const;
    // The theme screen's own show (activates it and refreshes it).
    void ShowTheme();
    // The match-end screens the controller was given.
    IMatchEndFlow* EndFlow() const { return _flow.get(); }

    void Awake() override;
    void OnDestroy() override;

private:
    static inline SnakeAct* _ins = nullptr;
    std::unique_ptr<IMatchEndFlow> _flow;
};

} // namespace Arvella
