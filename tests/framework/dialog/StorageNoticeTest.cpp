/*
 * Makes database writes fail under the preference store and checks the notice the player gets: a
 * toast once per session, held back while another toast is on screen. The fault layer goes in
 * before the store is opened, adding coins provokes the failing writes, and the frames that follow
 * bring the notice up. The session state and the current store are reached through static calls,
 * so the tests put both back themselves.
 */
#include "framework/dialog/DialogFixture.h"

#include "engine/prefs/FaultVfs.h"
#include "TempDir.h"
#include "framework/StorageNotice.h"
#include "framework/StorageSnake.h"
#include "framework/ToastUtil.h"
#include "framework/UIToast.h"

namespace {

using Arvella::StorageNotice;
using testutil::FaultVfs;

class StorageNoticeTest : public testutil::DialogFixture {
protected:
    void SetUp() override {
        DialogFixture::SetUp();
        StorageNotice::ResetSession();
    }
    void TearDown() override {
        StorageNotice::ResetSession();
        DialogFixture::TearDown();
    }
    void OpenStore() {
        engine::PreferenceStore::SetCurrent(
            std::make_unique<engine::PreferenceStore>(dir / engine::PreferenceStore::FileName));
    }
    std::string ToastText() const {
        Arvella::UIToast* toast = Arvella::ToastUtil::Current();
        return toast ? toast->Label() : std::string();
    }
    testutil::TempDir dir;
};

TEST_F(StorageNoticeTest, TheFirstFaultOfTheSessionIsToldOnceWithItsText) {
    const std::pair<int, const char*> cases[] = {
        {SQLITE_FULL, "Progress can't be saved: the disk is full"},
        {SQLITE_READONLY, "Progress can't be saved: the data folder is read-only"},
    };
    for (const auto& [code, text] : cases) {
        SCOPED_TRACE(text);
        StorageNotice::ResetSession();
        FaultVfs::Scope vfs;
        OpenStore();
        Frames(2);
        EXPECT_EQ(Arvella::ToastUtil::Current(), nullptr) << "a healthy store says nothing";

        // Read afresh for each case, because both cases use the same file and the second starts
        // with the coins of the first.
        const int before = Arvella::StorageSnake::GetCoin();
        FaultVfs::FailAlways(FaultVfs::Changes, code);
        engine::LogCapture log;
        // The balance goes up although the write behind it fails.
        EXPECT_EQ(Arvella::StorageSnake::AddCoin(1000), before + 1000);
        Frames(1);
        EXPECT_EQ(ToastText(), text);
        EXPECT_TRUE(StorageNotice::Told());
        bool logged = false;
        for (const std::string& line : log.Lines()) logged |= line.find(text) != std::string::npos;
        EXPECT_TRUE(logged);

        // Once per session: a later fault, of the same or another kind, shows nothing new.
        Arvella::ToastUtil::Cancel();
        FaultVfs::FailAlways(FaultVfs::Changes, SQLITE_IOERR_WRITE);
        Arvella::StorageSnake::AddCoin(1);
        Frames(3);
        EXPECT_EQ(Arvella::ToastUtil::Current(), nullptr);
        EXPECT_EQ(Arvella::StorageSnake::GetCoin(), before + 1001);

        // The order matters: with the fault lifted, WriteBack can bring the unsaved coins to disk
        // before the store is replaced by one without a file. That happens while the fault layer
        // is still in scope.
        FaultVfs::Clear();
        EXPECT_TRUE(engine::PreferenceStore::Current().WriteBack());
        engine::PreferenceStore::SetCurrent(std::make_unique<engine::PreferenceStore>());
        Run(2.5f); // the toasts go away
    }
    // Each of the two cases adds 1000 + 1 coins, so a freshly opened store reads 2002.
    EXPECT_EQ(engine::PreferenceStore(dir / engine::PreferenceStore::FileName).GetInt("Coin", 0), 2002);
}

// A reward toast and a fault in the same moment (a sign-in claimed on a full disk): the
// notice waits until the reward toast has gone instead of covering it.
TEST_F(StorageNoticeTest, TheNoticeWaitsForTheToastOnScreen) {
    FaultVfs::Scope vfs;
    OpenStore();
    FaultVfs::FailAlways(FaultVfs::Changes, SQLITE_FULL);
    Arvella::StorageSnake::AddCoin(10);
    // Shown before the next frame runs, so the notice finds this toast already on screen.
    Arvella::ToastUtil::Show("Get 10 coins");
    Frames(2);
    EXPECT_EQ(ToastText(), "Get 10 coins");
    EXPECT_FALSE(StorageNotice::Told());
    Run(2.5f); // the reward toast has gone
    EXPECT_EQ(ToastText(), StorageNotice::DiskFullText);
    EXPECT_TRUE(StorageNotice::Told());
    FaultVfs::Clear();
    engine::PreferenceStore::SetCurrent(std::make_unique<engine::PreferenceStore>());
    Run(2.5f);
}

} // namespace
