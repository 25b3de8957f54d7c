/*
 * Ties the theme screen's toggles and buttons to the character preview and the stored coins. The
 * colour and face handlers find the toggle that is on and pass its index to character, which holds
 * the pending skin until it is bought or revoked. Leaving the screen and the coin offer go through
 * callbacks. Widgets that are not set are skipped.
 */
#include "frontend/UITheme.h"

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/ui/Toggle.h"
#include "framework/PreferenceBase.h"
#include "framework/StorageSnake.h"
#include "framework/ToastUtil.h"
#include "framework/UIAtlas.h"
#include "frontend/CharacterTheme.h"

#include <string>

namespace Arvella {

namespace {

// The lowest index whose toggle is on, or -1.
int FirstOn(const std::vector<engine::Toggle*>& toggles) {
    for (size_t i = 0; i < toggles.size(); ++i)
        if (toggles[i] && toggles[i]->isOn()) return static_cast<int>(i);
    return -1;
}

bool IsOn(const engine::Toggle* tg) { return tg && tg->isOn(); }

} // namespace

void UITheme::Show() {
    GetNode().SetActive(true);
    InfoUpdate();
    if (layModel) layModel->SetActive(true);
}

void UITheme::InfoUpdate() {
    if (lblCoin) lblCoin->SetText(std::to_string(StorageSnake::GetCoin()));
}

// The value is ignored: the pages are set from what the toggles say now, so it does not matter
// which toggle reports first.
void UITheme::OnToggleChange(bool) {
    if (page1) page1->SetActive(IsOn(tg1));
    if (page2) page2->SetActive(IsOn(tg2));
    if (page3) page3->SetActive(IsOn(tg3));
    if (layModel) layModel->SetActive(true);
}

void UITheme::OnColorValueChange(bool value) {
    if (!value || !character) return;
    const int i = FirstOn(colors);
    if (i >= 0) character->AddColor(i);
}

void UITheme::OnEyeMouthValueChange(bool value) {
    if (!value || !character) return;
    const int i = FirstOn(faces);
    if (i >= 0) character->AddEyeMouth(i);
}

void UITheme::OnBtnBuy() {
    if (!character) return;
    // Read once, before BuyTheme, so the amount checked is the amount taken. A balance equal to
    // the charge is enough: 50 coins buy a skin of 50 and leave 0.
    const int charge = character->GetCharge();
    if (StorageSnake::GetCoin() < charge) {
        ToastUtil::Show("No enough coins");
        return;
    }
    {
        // The skin is kept only together with the coins it cost.
        PreferenceBase::Batch purchase;
        character->BuyTheme();
        StorageSnake::AddCoin(-charge);
    }
    OnBtnBack();
    character->RevokeColor();
}

void UITheme::OnBtnRevoke() {
    if (!character) return;
    // The open page decides what is revoked; with neither of these two open, nothing is.
    if (page2 && page2->ActiveSelf()) character->RevokeColor();
    else if (page3 && page3->ActiveSelf()) character->RevokeEyeMouth();
}

void UITheme::OnBtnBack() {
    if (backHome) backHome();
    else engine::Log().warn("UITheme.OnBtnBack: the screen is not wired to an activity");
}

void UITheme::OnBtnCoin() {
    if (showVideoCoin) showVideoCoin();
    else engine::Log().warn("UITheme.OnBtnCoin: no video-coin offer wired");
}

} // namespace Arvella
