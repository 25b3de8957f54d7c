/*
 * Wires the activity's screens at creation and moves back to the home screen through the
 * transition, which is handed three callbacks: one takes the old screen away, one shows the home
 * screen and one cancels the toast. Purchase records arrive from the host as JSON text and end in
 * a stored no-ads flag or a coin credit. The static instance pointer is set in Awake and cleared
 * in OnDestroy, there only if it still points at this activity.
 */
#include "frontend/SnakeAct.h"

#include "arena/MapInfo.h"
#include "arena/MapRegion.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "framework/JsonUtil.h"
#include "framework/StorageSnake.h"
#include "framework/ToastUtil.h"
#include "frontend/ChargeData.h"
#include "frontend/GameOverDlg.h"
#include "frontend/MatchEndFlow.h"
#include "frontend/UIHome.h"
#include "frontend/UITheme.h"
#include "frontend/UITransition.h"
#include "host/PeloraBridge.h"
#include "match/SnakeGame.h"

#include <nlohmann/json.hpp>

namespace Arvella {

SnakeAct::SnakeAct() : _flow(std::make_unique<MatchEndFlow>()) {}
SnakeAct::~SnakeAct() = default;

void SnakeAct::Awake() { _ins = this; }

void SnakeAct::OnDestroy() {
    // This test must come before _ins is cleared, because it reads it. The callback captures this,
    // so it must not outlive the activity; if another activity has taken over _ins, the callback
    // is left alone.
    if (Pelora::PeloraBridge::PaySuccessCB && _ins == this) Pelora::PeloraBridge::PaySuccessCB = nullptr;
    if (_ins == this) _ins = nullptr;
    Activity::OnDestroy();
}

std::string SnakeAct::RemoveAdSku() { return ChargeData::SkuRemoveAd; }

std::optional<int> SnakeAct::CoinReward(const std::string& sku) {
    const auto it = ChargeData::Rewards.find(sku);
    if (it != ChargeData::Rewards.end()) return it->second;
    return std::nullopt;
}

void SnakeAct::OnCreate() {
    Activity::OnCreate();
    Pelora::PeloraBridge::InitAdvertCB();
    if (DlgMgr) DlgMgr->SetActive(true);
    MapInfo::Init(osVersion);
    // A region that already holds items is not initialised a second time.
    if (MapRegion* region = MapRegion::Ins(); region && region->items.empty()) region->Init();
    if (home) home->OnCreate(this);
    if (theme) {
        theme->OnCreate(this);
        theme->backHome = [this] { BackHomeFromTheme(); };
    }
    if (game) game->OnCreate(_flow.get());
    Pelora::PeloraBridge::PaySuccessCB = [this](const std::string& msg) { OnPaySuccess(msg); };
}

void SnakeAct::OnPaySuccess(const std::string& msg) {
    std::string sku;
    nlohmann::json j;
    std::string error;
    engine::ParseBoundedJson(msg, JsonUtil::Limits, j, error);
    // The type is checked first because get would throw on a productId that is not a string. A
    // record that fails the check leaves sku empty.
    if (j.is_object() && j.contains("productId") && j["productId"].is_string()) sku = j["productId"].get<std::string>();
    if (sku == RemoveAdSku()) {
        if (home && home->btnNoAd) home->btnNoAd->SetActive(false);
        StorageSnake::SetNoAd();
    } else if (const std::optional<int> coins = CoinReward(sku)) {
        StorageSnake::AddCoin(*coins);
        if (home) home->InfoUpdate();
        OnCoinChange();
    } else {
        // Nothing was bought that the game knows of: no credit and no success message.
        engine::Log().warn("SnakeAct: purchase of unknown product '{}' ignored", sku);
        return;
    }
    ToastUtil::Show("Payment successful");
}

bool SnakeAct::ThemeShowing() const { return theme && theme->GetNode().ActiveSelf(); }

void SnakeAct::ShowTheme() {
    if (theme) theme->Show();
}

void SnakeAct::BackHomeFromGame() {
    // While a transition runs the call is dropped here, before Leave and the reward credit could
    // run again.
    if (!transition || transition->Running()) return;
    // Leaving drops what the match still had due; an ended match whose result had not shown
    // yet keeps its rewards.
    if (game && game->Leave()) {
        const GameOverDlg::Rewards r = GameOverDlg::CreditRewards();
        engine::Log().info("SnakeAct: left before the result; {} exp and {} coins credited", r.exp, r.coins);
    }
    transition->Show(
        [this] {
            if (game) game->GameExit();
        },
        [this] {
            if (home) home->Show();
        },
        [] { ToastUtil::Cancel(); });
}

void SnakeAct::BackHomeFromTheme() {
    if (!transition) return;
    transition->Show(
        [this] {
            if (theme) theme->GetNode().SetActive(false);
        },
        [this] {
            if (home) home->Show();
        },
        [] { ToastUtil::Cancel(); });
}

void SnakeAct::OnBackPressed(bool /*sound*/) {
    // The theme screen is asked first, then a match in play; with neither, the host is told to
    // exit the game. ThemeShowing is true only with a theme set, so the pointer needs no check of
    // its own.
    if (ThemeShowing()) {
        theme->OnBtnBack();
        return;
    }
    if (game && game->IsPlaying()) {
        game->OnBtnBack();
        return;
    }
    ToastUtil::Cancel();
    Pelora::PeloraBridge::AppGameExit();
}

} // namespace Arvella
