/*
 * Fixed tables answer price and coin lookups by product id, and Init hands the full id list to the
 * host bridge.
 */
#include "frontend/ChargeData.h"

#include "engine/core/Log.h"
#include "host/PeloraBridge.h"

namespace Arvella {

std::vector<std::string> ChargeData::AllSkus() {
    std::vector<std::string> skus(SkuCharge.begin(), SkuCharge.end());
    skus.push_back(SkuRemoveAd);
    return skus;
}

std::string ChargeData::GetPrice(const std::string& sku) {
    const auto it = Prices.find(sku);
    if (it == Prices.end()) {
        engine::Log().warn("ChargeData: no price for product '{}'", sku);
        return {};
    }
    return it->second;
}

int ChargeData::GetReward(const std::string& sku) {
    const auto it = Rewards.find(sku);
    if (it == Rewards.end()) {
        // The no-ads item ends up here too, since it has a price but no reward; coin03 would
        // return 3250.
        engine::Log().warn("ChargeData: product '{}' credits no coins", sku);
        return 0;
    }
    return it->second;
}

void ChargeData::Init() { Pelora::PeloraBridge::SetKnownProducts(AllSkus()); }

} // namespace Arvella
