#pragma once
// The coin shop: one row per coin pack, each bought through the host. A completed purchase
// is credited by the activity's purchase handler; the shop itself stays as it is.
#include "engine/core/Handle.h"
#include "framework/UIDialog.h"

#include <vector>

namespace Arvella {

class MarketItem;

class MarketDlg : public UIDialog {
public:
    std::vector<MarketItem*> items; // the rows, top first

    static void ShowDlg();
    static MarketDlg* Ins();

    void OnCreate(IDialogMgr* dlgMgr) override;
    void OnShown() override;

private:
    static engine::Handle<MarketDlg> _ins;
};

} // namespace Arvella
