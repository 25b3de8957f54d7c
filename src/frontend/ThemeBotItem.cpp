/*
 * Shows and sells one power-up's levels: the row is drawn from the stored level, and a purchase
 * checks level and coins, stores both changes in one batch, then refreshes the theme screen and
 * the row.
 */
#include "frontend/ThemeBotItem.h"

#include "engine/core/Log.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/ExtendNode.h"
#include "framework/PreferenceBase.h"
#include "framework/StorageSnake.h"
#include "framework/ToastUtil.h"
#include "framework/UIButton.h"
#include "frontend/UITheme.h"

#include <algorithm>
#include <string>

namespace Arvella {

void ThemeBotItem::InfoUpdate() {
    const int lvl = StorageSnake::GetBotLvl(id, 0);
    // The clamp keeps the price index and the bar in range whatever is stored, while the level
    // label shows the raw number. At level 3 the price is LvlCharge[3] = 1500 and the bar is 3 /
    // 10 * 680 = 204 wide.
    const int shown = std::clamp(lvl, 0, MaxLvl);
    if (lblLvl) lblLvl->SetText(std::to_string(lvl));
    if (lblCharge) lblCharge->SetText(shown < MaxLvl ? std::to_string(LvlCharge[static_cast<size_t>(shown)]) : MaxText);
    if (progress) ExtendNode::SetWidth(progress, static_cast<float>(shown) / MaxLvl * BarWidth);
    if (btnBuy && btnBuy->icon) btnBuy->icon->SetActive(shown < MaxLvl);
}

void ThemeBotItem::OnBtnBuy() {
    const int lvl = StorageSnake::GetBotLvl(id, 0);
    if (lvl >= MaxLvl) {
        ToastUtil::Show("Max level");
        return;
    }
    // A negative level would index before the start of the price table.
    if (lvl < 0) {
        engine::Log().warn("ThemeBotItem: stored level {} of {} is below 0; no upgrade", lvl, FoodIdName(id));
        return;
    }
    const int price = LvlCharge[static_cast<size_t>(lvl)];
    if (StorageSnake::GetCoin() < price) {
        ToastUtil::Show("No enough coins");
        return;
    }
    {
        // The coins are spent only together with the level they buy.
        PreferenceBase::Batch upgrade;
        StorageSnake::AddCoin(-price);
        StorageSnake::AddBotLvl(id);
    }
    if (UITheme* theme = GetNode().GetComponentInParent<UITheme>()) theme->InfoUpdate();
    InfoUpdate();
}

} // namespace Arvella
