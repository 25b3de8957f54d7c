// Preference rows as another program (or a damaged disk) could leave them: any kind, any
// value type, any key. Every getter of the game reads them without undefined behaviour,
// the clamped ones stay in their ranges, and a value written over them reads back.
#include "engine/prefs/PreferenceStore.h"
#include "framework/PreferenceUtil.h"
#include "framework/StorageSnake.h"
#include "StoreFiles.h"
#include "fuzz/FuzzTargets.h"

#include <sqlite3.h>

#include <cstring>
#include <filesystem>

namespace fuzz {

int PreferenceRows(const uint8_t* data, size_t size) {
    QuietLog();
    const std::filesystem::path file = std::filesystem::path(ScratchDir()) / engine::PreferenceStore::FileName;
    // A new store's bytes, made by the store once per process (the rows are what is fuzzed).
    static const std::string empty = [&] {
        ClearScratch();
        { engine::PreferenceStore create(file); }
        return testutil::ReadFile(file);
    }();
    ClearScratch();
    testutil::WriteFile(file, empty);

    // Rows: key length (1 byte), key, kind (1 byte), value type (1 byte), value length (1 byte), value.
    static const char* const gameKeys[] = {"Coin", "GameExp", "MaxScore", "MaxSurvival", "PlayTime", "PlayNum",
                                           "Killers", "OptBG", "OptFace", "SignInDay", "SignInIndex", "SignInTime",
                                           "MusicVol", "SoundVol", "SnakeNoAd", "Character", "BotLvlBotMagnetic"};
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    sqlite3_stmt* put = nullptr;
    sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO prefs (key, kind, value) VALUES (?1, ?2, ?3)", -1, &put, nullptr);
    size_t at = 0;
    auto take = [&](size_t n) {
        const size_t start = at;
        at = std::min(size, at + n);
        return std::string(reinterpret_cast<const char*>(data) + start, at - start);
    };
    while (at < size) {
        const size_t keyLength = static_cast<uint8_t>(take(1)[0]);
        std::string key = take(keyLength % 24);
        // Short keys name the game's own keys, so the getters meet the rows.
        if (key.size() < 2) key = gameKeys[(key.empty() ? 0 : static_cast<uint8_t>(key[0])) % std::size(gameKeys)];
        const std::string kind = take(1), type = take(1), length = take(1);
        const std::string value = take(length.empty() ? 0 : static_cast<uint8_t>(length[0]) % 64);
        sqlite3_bind_text(put, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int(put, 2, kind.empty() ? 0 : static_cast<int8_t>(kind[0]) % 5);
        switch (type.empty() ? 0 : static_cast<uint8_t>(type[0]) % 5) {
        case 0: {
            int64_t v = 0;
            std::memcpy(&v, value.data(), std::min(value.size(), sizeof v));
            sqlite3_bind_int64(put, 3, v);
            break;
        }
        case 1: {
            double v = 0;
            std::memcpy(&v, value.data(), std::min(value.size(), sizeof v));
            sqlite3_bind_double(put, 3, v);
            break;
        }
        case 2: sqlite3_bind_text(put, 3, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT); break;
        case 3: sqlite3_bind_blob(put, 3, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT); break;
        default: sqlite3_bind_null(put, 3); break;
        }
        sqlite3_step(put);
        sqlite3_reset(put);
    }
    sqlite3_finalize(put);
    sqlite3_close(db);

    auto previous = engine::PreferenceStore::SetCurrent(std::make_unique<engine::PreferenceStore>(file));
    using Arvella::StorageSnake;
    for (const char* key : gameKeys) {
        (void)Arvella::PreferenceBase::GetString(key, "");
        (void)Arvella::PreferenceBase::GetInt(key, 0);
        (void)Arvella::PreferenceBase::GetLong(key, 0);
        (void)Arvella::PreferenceBase::GetFloat(key, 0.0f);
        (void)Arvella::PreferenceBase::GetBool(key, false);
    }
    const int bot = StorageSnake::GetBotLvl(Arvella::FoodId::BotMagnetic, 0);
    FUZZ_CHECK("preference_rows", bot >= 0 && bot <= StorageSnake::MaxBotLvl, "a power-up level outside 0 to 10");
    for (int v : {StorageSnake::GetGameExp(0), StorageSnake::GetMaxScore(0), StorageSnake::GetMaxSurvival(0),
                  StorageSnake::GetPlayTime(0), StorageSnake::GetPlayNum(0), StorageSnake::GetKillers(0)})
        FUZZ_CHECK("preference_rows", v >= 0, "a negative record");
    (void)Arvella::PreferenceUtil::GetMusicVol(0.3f);
    (void)StorageSnake::GetSignInTime();
    // Earning over whatever was there: the sum saturates and reads back.
    const int coins = StorageSnake::AddCoin(25);
    FUZZ_CHECK("preference_rows", StorageSnake::GetCoin() == coins, "a written balance does not read back");
    engine::PreferenceStore::SetCurrent(std::move(previous));
    return 0;
}

} // namespace fuzz
