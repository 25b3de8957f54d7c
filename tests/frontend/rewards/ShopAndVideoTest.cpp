/*
 * Checks the coin shop and the video reward dialog against a scripted host that takes the
 * platform's place. Each test opens its dialog through the static ShowDlg and compares what the
 * dialog shows, what the host was asked to do and what came back as coins or messages. An advert
 * answer has to be queued before the button is pressed, and frames have to run before its effect
 * can be read.
 */
#include "RewardFixture.h"

#include "framework/StorageSnake.h"
#include "framework/UIButton.h"
#include "frontend/ChargeData.h"
#include "frontend/MarketDlg.h"
#include "frontend/MarketItem.h"
#include "frontend/VideoCoinDlg.h"

#include <vector>

namespace rewards_test {
namespace {

using Arvella::ChargeData;
using Arvella::MarketDlg;
using Arvella::MarketItem;
using Arvella::StorageSnake;
using Arvella::VideoCoinDlg;

TEST_F(RewardFixture, ShopRowsShowEveryPackWithItsPrice) {
    MarketDlg::ShowDlg();
    Frames(1);
    MarketDlg* dlg = MarketDlg::Ins();
    ASSERT_NE(dlg, nullptr);
    struct Row {
        const char *sku, *coins, *price;
    };
    const Row rows[] = {{"coin01", "500", "US$ 0.99"},    {"coin02", "1,250", "US$ 1.99"},
                        {"coin03", "3,250", "US$ 4.99"},  {"coin04", "7,000", "US$ 9.99"},
                        {"coin05", "16,000", "US$ 19.99"}, {"coin06", "50,000", "US$ 49.99"},
                        {"coin07", "125,000", "US$ 99.99"}};
    // An assertion rather than an expectation, because the loop below indexes the items by the
    // rows of this table.
    ASSERT_EQ(dlg->items.size(), std::size(rows));
    for (size_t i = 0; i < std::size(rows); ++i) {
        MarketItem* item = dlg->items[i];
        EXPECT_EQ(item->sku, rows[i].sku);
        EXPECT_EQ(item->reward->text, rows[i].coins) << rows[i].sku;
        EXPECT_EQ(item->btnBuy->label->text, rows[i].price) << rows[i].sku;
    }
    EXPECT_EQ(ChargeData::GetPrice(ChargeData::SkuRemoveAd), "US$ 2.99");
    // Removing adverts has a price but no coin reward, so it must stay out of the reward table.
    EXPECT_FALSE(ChargeData::Rewards.contains(ChargeData::SkuRemoveAd));
}

TEST_F(RewardFixture, ShopBuysThroughTheHostAndRefusesUnknownRecords) {
    MarketDlg::ShowDlg();
    Frames(1);
    MarketDlg* dlg = MarketDlg::Ins();
    ASSERT_NE(dlg, nullptr);
    dlg->items.back()->btnBuy->Press();
    const Pelora::HostCall* call = host->LastCall("PayBuyItem");
    ASSERT_NE(call, nullptr);
    EXPECT_EQ(call->args, std::vector<std::string>{"coin07"});

    // The bridge lets through only records of products the catalogue sells.
    std::vector<std::string> delivered;
    Pelora::PeloraBridge::PaySuccessCB = [&delivered](const std::string& msg) { delivered.push_back(msg); };
    for (const char* sku : {"coin01", "noad", "coin99"})
        host->Send("OnPaySuccess", std::string("{\"productId\":\"") + sku + "\"}");
    Frames(1);
    // Three records go in and two come out: coin99 is dropped, while noad passes although it pays
    // no coins.
    ASSERT_EQ(delivered.size(), 2u);
    EXPECT_NE(delivered[0].find("coin01"), std::string::npos);
    EXPECT_NE(delivered[1].find("noad"), std::string::npos);
    EXPECT_TRUE(dlg->Showing()); // the shop stays open
}

TEST_F(RewardFixture, VideoCoinsPayOnlyForAWatchedVideo) {
    struct Case {
        const char* answer;
        int paid;
        bool stillShowing;
    };
    // Closing the video early pays nothing but still closes this dialog; when no video is
    // available the dialog stays open.
    const Case cases[] = {{"OnAdvertRewardOk", 100, false},
                          {"OnAdvertRewardClose", 0, false},
                          {"OnAdvertRewardNoFill", 0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        VideoCoinDlg::ShowDlg();
        Frames(1);
        VideoCoinDlg* dlg = VideoCoinDlg::Ins();
        ASSERT_TRUE(dlg && dlg->Showing());
        // Coins carry over between the cases: the first one leaves 100 behind, so each case
        // measures from its own starting balance.
        const int before = StorageSnake::GetCoin();
        host->QueueAnswer("AdvertRewardShow", c.answer);
        dlg->btnWatch->GetComponent<engine::Button>()->Press();
        const Pelora::HostCall* call = host->LastCall("AdvertRewardShow");
        ASSERT_NE(call, nullptr);
        EXPECT_EQ(call->args, (std::vector<std::string>{"Home", "VideoCoin"}));
        Frames(2);
        EXPECT_EQ(StorageSnake::GetCoin() - before, c.paid);
        EXPECT_EQ(dlg->Showing(), c.stillShowing);
        if (!c.stillShowing) { // the answer came; a repeated reward message pays nothing more
            host->Send("OnAdvertRewardOk");
            Frames(2);
            EXPECT_EQ(StorageSnake::GetCoin() - before, c.paid);
        }
        // Reached with the dialog still open in the no-fill case, where no answer has closed it.
        if (dlg->Showing()) dlg->Dismiss();
        Run(0.5);
    }
}

} // namespace
} // namespace rewards_test
