/*
 * Draws the home screen from stored values and starts the ways out of it. OnCreate must run first,
 * because PlayGame and OnBtnTheme do nothing until it has stored the activity. Both hand the
 * transition one callback that hides this screen and a second that starts the next one. Show
 * activates the node and refreshes through InfoUpdate, which also compares the level with the one
 * it saw last to notice a rise.
 */
#include "frontend/UIHome.h"

#include "arena/SnakeConfig.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "framework/CoinEnglish.h"
#include "framework/GameApp.h"
#include "framework/SoundMgr.h"
#include "framework/StorageSnake.h"
#include "frontend/LevelUpDlg.h"
#include "frontend/OwnInfo.h"
#include "frontend/ResSnake.h"
#include "frontend/SnakeAct.h"
#include "frontend/UITransition.h"
#include "host/PeloraBridge.h"
#include "match/SnakeGame.h"

#include <string>

namespace Arvella {

const std::string UIHome::RankKey = "CgkIpb7ArvellaLB01";

// Finds the index i with t[i] <= exp < t[i + 1], which relies on an ascending table. Experience at
// or past the last threshold matches no pair and gets the last index, n - 1.
int UIHome::GetLvl(int exp) {
    const auto& t = SnakeConfig::LvlExp;
    const int n = static_cast<int>(std::size(t));
    for (int i = 0; i + 1 < n; ++i)
        if (t[i] <= exp && exp < t[i + 1]) return i;
    return n - 1;
}

// The share is total experience over the next threshold, not the distance covered since the
// current one: with a next threshold of 200, 150 experience gives 0.75. The last level has no
// t[lvl + 1] to divide by, so it shows a full bar.
float UIHome::GetLvlProgress(int lvl, int exp) {
    const auto& t = SnakeConfig::LvlExp;
    const int n = static_cast<int>(std::size(t));
    if (lvl >= 0 && lvl < n - 1) return static_cast<float>(exp) / static_cast<float>(t[lvl + 1]);
    return 1.0f;
}

void UIHome::OnCreate(SnakeAct* context) {
    ctx = context;
    if (ctx && ctx->bg && ResSnake::Ins) ctx->bg->sprite = ResSnake::Ins->GetMapBG(StorageSnake::GetOptBG(1));
    Show();
    // The tip is decided once, here; Show does not touch it. Without a signInCanReward function it
    // stays hidden.
    if (tipSignIn) tipSignIn->GetNode().SetActive(dialogs.signInCanReward && dialogs.signInCanReward());
}

void UIHome::Show() {
    GetNode().SetActive(true);
    if (lblNick) lblNick->SetText(OwnInfo::Ins().nick);
    InfoUpdate();
    if (ResSnake::Ins) SoundMgr::MusicPlay(false, ResSnake::Ins->sMusicHall);
    if (btnNoAd) btnNoAd->SetActive(!StorageSnake::GetNoAd());
}

void UIHome::InfoUpdate() {
    if (lblCoin) lblCoin->SetText(CoinEnglish::Ins().GetBankCoin(StorageSnake::GetCoin()));
    const int exp = StorageSnake::GetGameExp(0);
    const int lvl = GetLvl(exp);
    // preLvl is -1 until the first refresh, so the level found at start-up opens no dialog. A jump
    // from 3 to 5 between two refreshes opens one dialog, for level 5.
    if (preLvl >= 0 && preLvl < lvl) {
        if (GameApp::Instance) GameApp::Instance->PostDelayed(0.5f, [lvl] { LevelUpDlg::ShowDlg(lvl); }, false);
        else engine::Log().warn("UIHome: no application shell for the level-up dialog");
    }
    preLvl = lvl;
    if (lblLvl) lblLvl->SetText(std::to_string(lvl));
    if (lvlProgress)
        lvlProgress->GetRectTransform()->SetSizeWithCurrentAnchors(engine::RectAxis::Horizontal,
                                                                   GetLvlProgress(lvl, exp) * LvlBarWidth);
}

void UIHome::PlayGame(PlayMold mold) {
    if (!ctx || !ctx->transition) return;
    engine::Node* self = &GetNode();
    SnakeAct* act = ctx;
    ctx->transition->Show([self] { self->SetActive(false); },
                          [act, mold] {
                              if (act->game) act->game->GameStart(mold);
                              if (ResSnake::Ins) SoundMgr::MusicPlay(true, ResSnake::Ins->sMusicRoom);
                          });
}

void UIHome::OnBtnTheme() {
    if (!ctx || !ctx->transition || !ctx->theme) return;
    engine::Node* self = &GetNode();
    SnakeAct* act = ctx;
    ctx->transition->Show([self] { self->SetActive(false); }, [act] { act->ShowTheme(); });
}

// An empty std::function throws when called, so a dialog that was not provided is logged instead.
void UIHome::Open(const std::function<void()>& dialog, const char* what) {
    if (dialog) dialog();
    else engine::Log().warn("UIHome: the {} dialog is not part of this build", what);
}

void UIHome::OnBtnCoin() { Open(dialogs.videoCoin, "video coin"); }
void UIHome::OnBtnRemove() { Pelora::PeloraBridge::PayBuyItem(SnakeAct::RemoveAdSku()); }
void UIHome::OnBtnInfo() { Open(dialogs.ownInfo, "profile"); }
void UIHome::OnBtnSet() { Open(dialogs.setting, "settings"); }
void UIHome::OnBtnMarket() { Open(dialogs.market, "coin shop"); }
void UIHome::OnBtnSignIn() {
    if (tipSignIn) tipSignIn->GetNode().SetActive(false);
    Open(dialogs.signIn, "sign-in");
}
void UIHome::OnBtnTask() { Open(dialogs.task, "task"); }

void UIHome::OnBtnRank() {
    // The best score is sent before the board is opened, so that the upload is requested first.
    Pelora::PeloraBridge::SocialRankUpload(RankKey, StorageSnake::GetMaxScore(0));
    Pelora::PeloraBridge::SocialRankOpen(RankKey);
}

} // namespace Arvella
