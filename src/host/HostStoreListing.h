#pragma once
// The products the store offers to this game, as the host lists them: the SKU, a name for
// the purchase panel and the price text. The bridge also uses it to refuse purchase
// records that name a product the game does not sell.
#include <string>
#include <string_view>
#include <vector>

namespace Pelora {

struct StoreProduct {
    std::string sku;
    std::string title;
    std::string price;
};

class HostStoreListing {
public:
    HostStoreListing() = delete;

    static const std::vector<StoreProduct>& Products();
    // nullptr when the SKU is not listed.
    static const StoreProduct* Find(std::string_view sku);
};

} // namespace Pelora
