/*
 * Fills a shop row from ChargeData by its sku and passes a purchase to the host; no coins are
 * added here.
 */
#include "frontend/MarketItem.h"

#include "engine/core/Log.h"
#include "framework/CoinEnglish.h"
#include "framework/ExtendUI.h"
#include "framework/UIButton.h"
#include "frontend/ChargeData.h"
#include "host/PeloraBridge.h"

namespace Arvella {

void MarketItem::InfoUpdate(MarketDlg*, int) {
    ExtendUI::SetText(reward, CoinEnglish::Ins().GetBankCoin(ChargeData::GetReward(sku)));
    if (btnBuy) btnBuy->SetText(ChargeData::GetPrice(sku));
}

void MarketItem::OnBtnBuy() {
    // A row with a mistyped or empty sku stops here with a log line, before the host is asked to
    // sell anything.
    if (!ChargeData::Rewards.contains(sku)) {
        engine::Log().warn("MarketItem: row '{}' sells '{}', which is no coin pack; nothing is bought", GetNode().Name(), sku);
        return;
    }
    Pelora::PeloraBridge::PayBuyItem(sku);
}

} // namespace Arvella
