/*
 * Holds the fixed product table and looks products up by SKU.
 */
#include "host/HostStoreListing.h"

namespace Pelora {

const std::vector<StoreProduct>& HostStoreListing::Products() {
    // Built on the first call and kept until exit, so pointers returned by Find stay valid.
    static const std::vector<StoreProduct> products = {
        {"coin01", "500 Coins", "US$ 0.99"},       {"coin02", "1,250 Coins", "US$ 1.99"},
        {"coin03", "3,250 Coins", "US$ 4.99"},     {"coin04", "7,000 Coins", "US$ 9.99"},
        {"coin05", "16,000 Coins", "US$ 19.99"},   {"coin06", "50,000 Coins", "US$ 49.99"},
        {"coin07", "125,000 Coins", "US$ 99.99"},  {"noad", "Remove Ads", "US$ 2.99"},
    };
    return products;
}

// Linear, case-sensitive search for the exact SKU; "coin1" does not match "coin01".
const StoreProduct* HostStoreListing::Find(std::string_view sku) {
    for (const auto& p : Products())
        if (p.sku == sku) return &p;
    return nullptr;
}

} // namespace Pelora
