// Host messages through the bridge to the game's purchase handler: the coins credited are
// exactly those of the valid purchases in the message, and nothing else is stored.
#include "engine/core/Scene.h"
#include "engine/prefs/PreferenceStore.h"
#include "framework/StorageSnake.h"
#include "frontend/SnakeAct.h"
#include "fuzz/FuzzTargets.h"
#include "host/PeloraBridge.h"

#include <nlohmann/json.hpp>

#include <optional>

namespace fuzz {

namespace {

// The deepest nesting of a parsed value, counted without recursion.
int Depth(const nlohmann::json& root) {
    int deepest = 0;
    std::vector<std::pair<const nlohmann::json*, int>> todo = {{&root, 1}};
    while (!todo.empty()) {
        auto [value, depth] = todo.back();
        todo.pop_back();
        if (!value->is_structured()) continue;
        deepest = std::max(deepest, depth);
        for (const auto& child : *value) todo.push_back({&child, depth + 1});
    }
    return deepest;
}

struct World {
    engine::Scene scene;
    Pelora::PeloraBridge* bridge = nullptr;
    Arvella::SnakeAct* act = nullptr;
    World() {
        bridge = scene.CreateNode("Bridge")->AddComponent<Pelora::PeloraBridge>();
        act = scene.CreateNode("Act")->AddComponent<Arvella::SnakeAct>();
    }
};

} // namespace

int PayMessage(const uint8_t* data, size_t size) {
    QuietLog();
    // A fresh bridge and activity for each input, so nothing of one input reaches the next.
    auto previous = engine::PreferenceStore::SetCurrent(nullptr);
    std::optional<World> world(std::in_place);
    Pelora::PeloraBridge::PaySuccessCB = [&world](const std::string& msg) { world->act->OnPaySuccess(msg); };

    const std::string text(reinterpret_cast<const char*>(data), size);
    // What a valid purchase is, worked out apart from the game's code.
    int expectedCoins = 0;
    bool expectedNoAd = false;
    if (text.size() <= 64 * 1024) {
        const nlohmann::json parsed = nlohmann::json::parse(text, nullptr, false);
        if (!parsed.is_discarded() && parsed.is_object() && Depth(parsed) <= 32) {
            const auto it = parsed.find("productId");
            if (it != parsed.end() && it->is_string()) {
                const std::string sku = it->get<std::string>();
                if (sku == Arvella::SnakeAct::RemoveAdSku()) expectedNoAd = true;
                else if (auto coins = Arvella::SnakeAct::CoinReward(sku)) expectedCoins = *coins;
            }
        }
    }
    world->bridge->OnPaySuccess(text);
    FUZZ_CHECK("pay_message", Arvella::StorageSnake::GetCoin() == expectedCoins,
               "credited " + std::to_string(Arvella::StorageSnake::GetCoin()) + " coins, not " + std::to_string(expectedCoins));
    FUZZ_CHECK("pay_message", Arvella::StorageSnake::GetNoAd() == expectedNoAd, "the no-ads item is wrong");
    FUZZ_CHECK("pay_message",
               engine::PreferenceStore::Current().WriteCount() == (expectedCoins > 0 || expectedNoAd ? 1 : 0),
               "something else was stored");
    Pelora::PeloraBridge::PaySuccessCB = nullptr;
    world.reset();
    engine::PreferenceStore::SetCurrent(std::move(previous));
    return 0;
}

} // namespace fuzz
