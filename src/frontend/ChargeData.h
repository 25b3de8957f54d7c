#pragma once
// The store items the game sells: seven coin packs and the item that removes ads, with the
// price text shown for each and the coins a pack credits. Prices are fixed texts of the
// catalogue, not read from the store.
#include <array>
#include <map>
#include <string>
#include <vector>

namespace Arvella {

class ChargeData {
public:
    ChargeData() = delete;

    // The coin packs, smallest first.
    static inline const std::array<std::string, 7> SkuCharge{"coin01", "coin02", "coin03", "coin04",
                                                             "coin05", "coin06", "coin07"};
    static inline const std::string SkuRemoveAd = "noad";
    // Price text of every SKU, the no-ads item included.
    static inline const std::map<std::string, std::string> Prices{
        {"coin01", "US$ 0.99"},  {"coin02", "US$ 1.99"},  {"coin03", "US$ 4.99"}, {"coin04", "US$ 9.99"},
        {"coin05", "US$ 19.99"}, {"coin06", "US$ 49.99"}, {"coin07", "US$ 99.99"}, {"noad", "US$ 2.99"},
    };
    // Coins credited by each coin pack; the no-ads item has no entry.
    static inline const std::map<std::string, int> Rewards{
        {"coin01", 500},   {"coin02", 1250},  {"coin03", 3250},   {"coin04", 7000},
        {"coin05", 16000}, {"coin06", 50000}, {"coin07", 125000},
    };

    // Every SKU the game sells: the coin packs in order, then the no-ads item.
    static std::vector<std::string> AllSkus();
    // The price text, or an empty text (with a log line) for an unknown SKU.
    static std::string GetPrice(const std::string& sku);
    // The coins of a coin pack, or 0 (with a log line) for anything else.
    static int GetReward(const std::string& sku);
    // Tells the host bridge which products a purchase record may name.
    static void Init();
};

} // namespace Arvella
