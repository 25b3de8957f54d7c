/*
 * Fills one day card of the sign-in dialog: the fixed texts are written once at binding, and each
 * later refresh reads the dialog's currIndex and canReward, so the dialog must set both before it
 * calls InfoUpdate.
 */
#include "frontend/SignInItem.h"

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "framework/ExtendUI.h"
#include "framework/ToggleImage.h"
#include "frontend/SignInDlg.h"

#include <fmt/format.h>

namespace Arvella {

namespace {

void ShowMark(engine::Image* mark, bool on) {
    if (mark) mark->GetNode().SetActive(on);
}

} // namespace

void SignInItem::OnCreate(SignInDlg* owner, int dayIndex) {
    dlg = owner;
    index = dayIndex;
    if (index < 0 || index >= static_cast<int>(SignInDlg::DataReward.size())) {
        engine::Log().warn("SignInItem '{}': day index {} outside 0..6", GetNode().Name(), index);
        return;
    }
    ExtendUI::SetText(lblReward, std::to_string(SignInDlg::DataReward[static_cast<size_t>(index)]));
    ExtendUI::SetText(lblDay, fmt::format("DAY {}", index + 1));
    ShowMark(icoRewarded, false);
}

void SignInItem::InfoUpdate() {
    ShowMark(icoRewarded, false);
    if (!dlg) return;
    const int cur = dlg->currIndex;
    if (toggle) toggle->SetOpen(index == cur);
    // With currIndex 2 and canReward true, cards 0 and 1 are marked, card 2 is not, and cards 3 to
    // 6 keep the cleared mark.
    if (index < cur) ShowMark(icoRewarded, true);             // an earlier day of the streak
    else if (index == cur) ShowMark(icoRewarded, !dlg->canReward); // today's, once taken
}

} // namespace Arvella
