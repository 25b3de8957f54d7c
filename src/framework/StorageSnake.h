#pragma once
// Every key the game keeps between launches: records, counters, options, skin,
// power-up levels, the no-ads purchase and the daily sign-in. Each write is durable
// when the call returns.
#include "framework/PreferenceUtil.h"
#include "framework/FoodId.h"

#include <cstdint>
#include <string>

namespace Arvella {

class IScoreUploader;

class StorageSnake : public PreferenceUtil {
public:
    static constexpr int MaxBotLvl = 10;

    // Where a new best score is uploaded; nullptr (the default) uploads nothing.
    // The uploader must outlive its registration.
    static void SetScoreUploader(IScoreUploader* uploader);

    // Only a score strictly above the stored best counts: it is uploaded first, then stored.
    static void SetMaxScore(int max);
    static int GetMaxScore(int def);
    // Stores `survival` (whole seconds) when it beats the record; returns the record.
    static int SetMaxSurvival(int survival);
    static int GetMaxSurvival(int def);

    // The counters return their new value. Sums saturate at the 32-bit limits instead of
    // wrapping around.
    static int AddCoin(int delta);
    static int GetCoin();
    // Never below 0.
    static int AddGameExp(int delta);
    static int GetGameExp(int def);
    static int AddPlayTime(int delta);
    static int GetPlayTime(int def);
    static int AddPlayNum(int delta);
    static int GetPlayNum(int def);
    static int AddKillers(int delta);
    static int GetKillers(int def);

    // The stored nickname, else the device's model name.
    static std::string GetNick();
    static void SetNick(const std::string& nick);
    // Whether the player has chosen a nickname (else GetNick is the device's name).
    static bool HasNick();

    // The match's control scheme ("Pointer" or "Joystick"); `def` when none is stored.
    static void SetControls(const std::string& scheme);
    static std::string GetControls(const std::string& def);
    // Whether the first-match guide has been shown.
    static void SetGuideShown(bool shown);
    static bool GetGuideShown();

    static void SetOptInterface(bool value);
    static bool GetOptInterface(bool def);
    static void SetOptOverlay(bool value);
    static bool GetOptOverlay(bool def);
    static void SetOptJoystick(bool value);
    static bool GetOptJoystick(bool def);
    static int SetOptBG(int value);
    static int GetOptBG(int def);
    static void SetOptFace(int value);
    static int GetOptFace(int def);

    // The player's skin as JSON text; "{}" until one is bought.
    static void SetCharacter(const std::string& value);
    static std::string GetCharacter();

    // Raises the power-up's level by one up to MaxBotLvl, writes it back and returns it.
    static int AddBotLvl(FoodId bot);
    static int GetBotLvl(FoodId bot, int def);

    static void SetNoAd();
    static bool GetNoAd();

    static void SetSignInDay(int day);
    static int GetSignInDay();
    static void SetSignInTime(int64_t time);
    static int64_t GetSignInTime();
    static void SetSignInIndex(int index);
    static int GetSignInIndex();

private:
    static int AddTo(const char* key, int delta);
    static const std::string& BotLvlKey(FoodId bot);
};

} // namespace Arvella
