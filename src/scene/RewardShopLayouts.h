#pragma once
// Layouts of the sign-in, chest, video-coin and coin-shop dialogs, and of the chest widget
// of the home screen, in the game's UI kit.
namespace engine {
class Node;
class Scene;
} // namespace engine

namespace Arvella {

class RewardShopLayouts {
public:
    RewardShopLayouts() = delete;

    // Template names (the values of the matching ResSnake fields).
    static constexpr const char* SignIn = "DlgSignIn";
    static constexpr const char* Chest = "DlgChest";
    static constexpr const char* VideoCoin = "DlgVideoCoin";
    static constexpr const char* Market = "DlgMarket";
    // The chest widget's node name.
    static constexpr const char* ChestWidget = "OnlineChest";
};

// Registers the four dialog templates on `scene` and tells the host bridge which products
// the shop sells.
void RegisterRewardShopTemplates(engine::Scene& scene);

// Builds the home screen's chest widget (150 x 180, centred on its anchor) under `parent`
// and returns its node, named "OnlineChest": the chest button, the countdown and the
// "chest ready" marker, driven by an OnlineChest component on the node.
engine::Node* BuildOnlineChestWidget(engine::Scene& scene, engine::Node* parent);

} // namespace Arvella
