/*
 * Shows the coin shop and connects its rows: OnCreate gives each buy button its listener, and
 * OnShown refreshes every row's coins and price, so they are current each time the shop opens.
 */
#include "frontend/MarketDlg.h"
#include "frontend/InstantiateDialog.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "framework/UIButton.h"
#include "frontend/MarketItem.h"
#include "frontend/ResSnake.h"

namespace Arvella {

engine::Handle<MarketDlg> MarketDlg::_ins;

MarketDlg* MarketDlg::Ins() { return _ins.Get(); }

void MarketDlg::ShowDlg() {
    if (!_ins) {
        MarketDlg* made = InstantiateDialog<MarketDlg>(ResSnake::Ins ? ResSnake::Ins->layMarket : "", "MarketDlg");
        if (!made) return;
        _ins = made;
    }
    _ins->Show();
}

void MarketDlg::OnCreate(IDialogMgr* dlgMgr) {
    UIDialog::OnCreate(dlgMgr);
    for (MarketItem* item : items) {
        if (!item || !item->btnBuy) continue;
        // The listener keeps a handle to the row, so a click after the row is gone is ignored.
        const engine::Handle<MarketItem> row(item);
        item->btnBuy->AddClickListener([row] {
            if (MarketItem* i = row.Get()) i->OnBtnBuy();
        });
    }
}

void MarketDlg::OnShown() {
    UIDialog::OnShown();
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i]) items[i]->InfoUpdate(this, static_cast<int>(i));
}

} // namespace Arvella
