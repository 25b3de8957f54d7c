#pragma once
// One row of the coin shop: the coins of a pack and a buy button that shows its price.
#include "engine/ui/Text.h"

#include "engine/core/Component.h"

#include <string>

namespace Arvella {

class MarketDlg;
class UIButton;

class MarketItem : public engine::Component {
public:
    std::string sku; // one of the coin packs
    engine::Text* reward = nullptr;
    UIButton* btnBuy = nullptr; // its label shows the price

    // Shows the row's coins (with thousands separators) and price.
    void InfoUpdate(MarketDlg* dlg, int index);
    // Asks the host to sell the row's pack.
    void OnBtnBuy();
};

} // namespace Arvella
