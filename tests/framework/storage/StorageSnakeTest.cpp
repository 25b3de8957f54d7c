/*
 * Checks the game's saved progress and settings on a real store file. Many tests plant or inspect
 * values through Store() under the raw key while using the accessor on the other side, so a
 * changed key or encoding fails here before it orphans existing saves. Write counts show whether a
 * call touched the store. The score uploader is static, so the fixture clears it around each test.
 */
#include "framework/StorageSnake.h"

#include "engine/core/Log.h"
#include "framework/IScoreUploader.h"
#include "framework/storage/StorageFixture.h"

#include <gmock/gmock.h>

#include <limits>

namespace {

using Arvella::FoodId;
using Arvella::StorageSnake;
using StorageSnakeTest = testutil::StorageFixture;

// Same order as the key list in the bot level test, which walks both with one index.
constexpr FoodId bottles[] = {FoodId::BotMagnetic, FoodId::BotMultiply5, FoodId::BotRadar,
                              FoodId::BotAccelerate, FoodId::BotAgility, FoodId::BotEnlarge};

TEST_F(StorageSnakeTest, FreshInstallationReadsEveryDefaultWithoutWriting) {
    EXPECT_EQ(StorageSnake::GetCoin(), 0);
    EXPECT_EQ(StorageSnake::GetGameExp(0), 0);
    EXPECT_EQ(StorageSnake::GetMaxScore(0), 0);
    EXPECT_EQ(StorageSnake::GetMaxSurvival(0), 0);
    EXPECT_EQ(StorageSnake::GetPlayTime(0), 0);
    EXPECT_EQ(StorageSnake::GetPlayNum(0), 0);
    EXPECT_EQ(StorageSnake::GetKillers(0), 0);
    EXPECT_EQ(StorageSnake::GetMusicVol(0.3f), 0.3f);
    EXPECT_FALSE(StorageSnake::GetMusicMute());
    EXPECT_EQ(StorageSnake::GetSoundVol(1.0f), 1.0f);
    EXPECT_FALSE(StorageSnake::GetSoundMute());
    EXPECT_TRUE(StorageSnake::GetOptInterface(true));
    EXPECT_TRUE(StorageSnake::GetOptOverlay(true));
    EXPECT_TRUE(StorageSnake::GetOptJoystick(true));
    EXPECT_EQ(StorageSnake::GetOptBG(1), 1);
    EXPECT_EQ(StorageSnake::GetOptFace(0), 0);
    // With nothing stored the character is an empty JSON object rather than empty text.
    EXPECT_EQ(StorageSnake::GetCharacter(), "{}");
    for (FoodId bot : bottles) EXPECT_EQ(StorageSnake::GetBotLvl(bot, 0), 0);
    EXPECT_FALSE(StorageSnake::GetNoAd());
    // Without a stored nickname the device model is used, which the fixture fixes to this name.
    EXPECT_EQ(StorageSnake::GetNick(), "Test Phone");
    EXPECT_EQ(StorageSnake::GetSignInDay(), 0);
    EXPECT_EQ(StorageSnake::GetSignInTime(), 0);
    EXPECT_EQ(StorageSnake::GetSignInIndex(), 0);
    // The fallbacks, the nickname included, are computed on reading and not saved.
    EXPECT_EQ(Store().WriteCount(), 0);
}

class MockUploader : public Arvella::IScoreUploader {
public:
    MOCK_METHOD(void, UploadScore, (int score), (override));
};

// An equal score counts as no improvement: with 100 stored, neither 100 nor 40 uploads or writes,
// while 101 does both.
TEST_F(StorageSnakeTest, MaxScoreUploadsThenStoresOnlyWhenStrictlyGreater) {
    Store().SetInt("MaxScore", 100);
    MockUploader uploader;
    StorageSnake::SetScoreUploader(&uploader);

    EXPECT_CALL(uploader, UploadScore(::testing::_)).Times(0);
    // Taken after the planted score, so only writes made by SetMaxScore can move it.
    const int64_t writes = Store().WriteCount();
    StorageSnake::SetMaxScore(100);
    StorageSnake::SetMaxScore(40);
    EXPECT_EQ(Store().WriteCount(), writes);
    ::testing::Mock::VerifyAndClearExpectations(&uploader);

    // The upload happens before the new best is stored.
    EXPECT_CALL(uploader, UploadScore(101)).WillOnce([](int) { EXPECT_EQ(StorageSnake::GetMaxScore(0), 100); });
    StorageSnake::SetMaxScore(101);
    EXPECT_EQ(StorageSnake::GetMaxScore(0), 101);
}

// The fixture has set the uploader to null, so this covers the path that has nobody to notify.
TEST_F(StorageSnakeTest, MaxScoreWithoutUploaderStillStores) {
    StorageSnake::SetMaxScore(5);
    EXPECT_EQ(StorageSnake::GetMaxScore(0), 5);
}

// The return value is the best that stands after the call, not the argument: 30 against a stored
// 45 returns 45. Only the rise to 50 writes.
TEST_F(StorageSnakeTest, MaxSurvivalOnlyRises) {
    Store().SetInt("MaxSurvival", 45);
    const int64_t writes = Store().WriteCount();
    EXPECT_EQ(StorageSnake::SetMaxSurvival(30), 45);
    EXPECT_EQ(StorageSnake::SetMaxSurvival(45), 45);
    EXPECT_EQ(Store().WriteCount(), writes);
    EXPECT_EQ(StorageSnake::SetMaxSurvival(50), 50);
    EXPECT_EQ(Store().GetInt("MaxSurvival", 0), 50);
}

TEST_F(StorageSnakeTest, CountersAddStoreAndReturn) {
    struct Counter {
        const char* key;
        // The counters share one signature, so a plain function pointer lets a single loop cover
        // them.
        int (*add)(int);
    };
    const Counter counters[] = {
        {"Coin", StorageSnake::AddCoin},         {"GameExp", StorageSnake::AddGameExp},
        {"PlayTime", StorageSnake::AddPlayTime}, {"PlayNum", StorageSnake::AddPlayNum},
        {"Killers", StorageSnake::AddKillers},
    };
    for (const Counter& c : counters) {
        SCOPED_TRACE(c.key);
        // Each key is absent at first and counts from zero, so adding 3 and then 4 returns 3 and
        // then 7.
        EXPECT_EQ(c.add(3), 3);
        EXPECT_EQ(c.add(4), 7);
        EXPECT_EQ(Store().GetInt(c.key, 0), 7);
    }
    EXPECT_EQ(StorageSnake::GetCoin(), 7);
    EXPECT_EQ(StorageSnake::GetGameExp(0), 7);
    EXPECT_EQ(StorageSnake::GetPlayTime(0), 7);
    EXPECT_EQ(StorageSnake::GetPlayNum(0), 7);
    EXPECT_EQ(StorageSnake::GetKillers(0), 7);
}

TEST_F(StorageSnakeTest, ExperienceNeverGoesBelowZeroButCoinsMay) {
    Store().SetInt("GameExp", 200);
    EXPECT_EQ(StorageSnake::AddGameExp(-500), 0);
    // Reading with a default of -1 shows that the zero was really written: 200 - 500 is stored as
    // 0, not just returned as 0.
    EXPECT_EQ(Store().GetInt("GameExp", -1), 0);
    EXPECT_EQ(StorageSnake::AddCoin(-5), -5);
}

// Signed overflow is undefined in C++, so the sum has to be limited before it is narrowed to int.
// At the limits, max + max stays max and min - 1 stays min.
TEST_F(StorageSnakeTest, CountersSaturateInsteadOfWrapping) {
    constexpr int max = std::numeric_limits<int>::max();
    constexpr int min = std::numeric_limits<int>::min();
    StorageSnake::AddCoin(max);
    EXPECT_EQ(StorageSnake::AddCoin(max), max);
    // Planted directly, so that the lower limit is tested without depending on earlier additions.
    Store().SetInt("Coin", min);
    EXPECT_EQ(StorageSnake::AddCoin(-1), min);
    StorageSnake::AddGameExp(max);
    EXPECT_EQ(StorageSnake::AddGameExp(1), max);
}

TEST_F(StorageSnakeTest, BotLevelsUseTheNamedKeysAndStopAtTen) {
    const char* keys[] = {"BotLvlBotMagnetic", "BotLvlBotMultiply5", "BotLvlBotRadar",
                          "BotLvlBotAccelerate", "BotLvlBotAgility", "BotLvlBotEnlarge"};
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(keys[i]);
        EXPECT_EQ(StorageSnake::AddBotLvl(bottles[i]), 1);
        EXPECT_EQ(Store().GetInt(keys[i], -1), 1);
        // Jumps to one below the top, so the next add reaches 10 and the one after it has to stay
        // there.
        Store().SetInt(keys[i], 9);
        EXPECT_EQ(StorageSnake::AddBotLvl(bottles[i]), 10);
        const int64_t writes = Store().WriteCount();
        EXPECT_EQ(StorageSnake::AddBotLvl(bottles[i]), 10);
        EXPECT_EQ(Store().WriteCount(), writes + 1); // the level is written back even at the top
        EXPECT_EQ(StorageSnake::GetBotLvl(bottles[i], 0), 10);
    }
}

// The defaults passed to the getters differ from the values set, so a setting lost in the relaunch
// would show up as its default.
TEST_F(StorageSnakeTest, OptionsAndProfileRoundTripAcrossRelaunch) {
    StorageSnake::SetOptInterface(false);
    StorageSnake::SetOptOverlay(false);
    StorageSnake::SetOptJoystick(false);
    EXPECT_EQ(StorageSnake::SetOptBG(3), 3);
    StorageSnake::SetOptFace(2);
    StorageSnake::SetCharacter(R"({"colors":[4,5]})");
    StorageSnake::SetNoAd();
    StorageSnake::SetSignInDay(20260314);
    // Too large for 32 bits, so a narrowing anywhere on the way would show; it is kept as decimal
    // text, as the raw read below confirms.
    StorageSnake::SetSignInTime(1767225600123LL);
    StorageSnake::SetSignInIndex(6);
    Relaunch();

    EXPECT_FALSE(StorageSnake::GetOptInterface(true));
    EXPECT_FALSE(StorageSnake::GetOptOverlay(true));
    EXPECT_FALSE(StorageSnake::GetOptJoystick(true));
    EXPECT_EQ(StorageSnake::GetOptBG(1), 3);
    EXPECT_EQ(StorageSnake::GetOptFace(0), 2);
    EXPECT_EQ(StorageSnake::GetCharacter(), R"({"colors":[4,5]})");
    EXPECT_TRUE(StorageSnake::GetNoAd());
    // The flag is stored as the integer 1 under a key that differs from the accessor's name.
    EXPECT_EQ(Store().GetInt("SnakeNoAd", 0), 1);
    EXPECT_EQ(StorageSnake::GetSignInDay(), 20260314);
    EXPECT_EQ(StorageSnake::GetSignInTime(), 1767225600123LL);
    EXPECT_EQ(Store().GetString("SignInTime", ""), "1767225600123");
    EXPECT_EQ(StorageSnake::GetSignInIndex(), 6);
}

// Text that does not parse reads the same as a missing time, so callers see zero in both cases.
TEST_F(StorageSnakeTest, SignInTimeThatIsNotANumberReadsZero) {
    Store().SetString("SignInTime", "yesterday");
    EXPECT_EQ(StorageSnake::GetSignInTime(), 0);
}

TEST_F(StorageSnakeTest, StoredNicknameWinsOverTheModelName) {
    Store().SetString("OwnNick", "Viper");
    EXPECT_EQ(StorageSnake::GetNick(), "Viper");
}

TEST_F(StorageSnakeTest, VolumesAndMuteThreshold) {
    struct Case {
        float stored;
        bool muted;
    };
    // Muted means strictly below 0.01, so 0.005 is muted and 0.01 itself is not.
    const Case cases[] = {{0.005f, true}, {0.0f, true}, {0.01f, false}, {0.3f, false}, {1.0f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        StorageSnake::SetMusicVol(c.stored);
        StorageSnake::SetSoundVol(c.stored);
        EXPECT_EQ(StorageSnake::GetMusicMute(), c.muted);
        EXPECT_EQ(StorageSnake::GetSoundMute(), c.muted);
    }
    // Mute has no key of its own here: it overwrites the volume with zero, and the earlier level
    // is lost.
    StorageSnake::SetMusicMute(true);
    StorageSnake::SetSoundMute(true);
    EXPECT_EQ(Store().GetFloat("MusicVol", -1.0f), 0.0f);
    EXPECT_EQ(Store().GetFloat("SoundVol", -1.0f), 0.0f);
    // Unmuting stores fixed levels, 0.3 for music and 1.0 for sound, instead of restoring the old
    // ones. The loop left music at 1.0, yet it comes back as 0.3.
    StorageSnake::SetMusicMute(false);
    StorageSnake::SetSoundMute(false);
    EXPECT_EQ(StorageSnake::GetMusicVol(0.0f), 0.3f);
    EXPECT_EQ(StorageSnake::GetSoundVol(0.0f), 1.0f);
}

// A value outside the bottles has no key to use. Adding returns 0, reading returns the caller's
// default of 4, and each call logs one line without writing.
TEST_F(StorageSnakeTest, UnknownFoodIdIsLoggedAndIgnored) {
    engine::LogCapture log;
    const auto bogus = static_cast<FoodId>(99);
    EXPECT_EQ(StorageSnake::AddBotLvl(bogus), 0);
    EXPECT_EQ(StorageSnake::GetBotLvl(bogus, 4), 4);
    EXPECT_EQ(log.Lines().size(), 2u);
    EXPECT_EQ(Store().WriteCount(), 0);
}

} // namespace
