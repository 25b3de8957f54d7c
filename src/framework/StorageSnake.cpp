/*
 * Maps each stored value to a fixed key and reads or writes it through the inherited preference
 * helpers. Counters go through a read, add and write step that saturates, while records are
 * written only when beaten. Power-up levels build their key from the food id's name. The only
 * state held here is the uploader pointer and a table of those keys, so what a getter returns
 * comes from the store or from its default.
 */
#include "framework/StorageSnake.h"

#include "engine/prefs/PreferenceStore.h"

#include "engine/core/Log.h"
#include "engine/device/Device.h"
#include "framework/IScoreUploader.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <limits>

namespace Arvella {

namespace {

// Atomic, so registering an uploader and reading it from different threads is not a data race. The
// pointer is not owned.
std::atomic<IScoreUploader*> scoreUploader{nullptr};

// Adds in 64 bits, where two ints cannot overflow, then clamps. For example 2147483647 + 1 gives
// 2147483648, which comes back as 2147483647.
int SaturatingAdd(int a, int b) {
    const int64_t sum = static_cast<int64_t>(a) + b;
    return static_cast<int>(std::clamp<int64_t>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// Bounds handed to GetIntIn: 0 to IntMax for records and counters, IntMin to IntMax where negative
// values are allowed.
constexpr int IntMin = std::numeric_limits<int>::min();
constexpr int IntMax = std::numeric_limits<int>::max();

} // namespace

void StorageSnake::SetScoreUploader(IScoreUploader* uploader) { scoreUploader = uploader; }

// A missing key counts as 0, so the first call stores `delta` itself. The read and the write are
// separate steps, so two threads adding to the same key could lose one of the sums.
int StorageSnake::AddTo(const char* key, int delta) {
    const int value = SaturatingAdd(GetInt(key, 0), delta);
    PutInt(key, value);
    return value;
}

const std::string& StorageSnake::BotLvlKey(FoodId bot) {
    // Made once per id (it is looked up whenever a bottle is eaten); "" for no food id.
    static const std::array<std::string, 21> keys = [] {
        std::array<std::string, 21> k;
        // The index is the numeric food id, so the table covers ids 0 to 20. An id without a name
        // keeps an empty string, which callers treat as "not a food id".
        for (size_t i = 0; i < k.size(); ++i)
            if (const std::string name = FoodIdName(static_cast<FoodId>(i)); !name.empty()) k[i] = "BotLvl" + name;
        return k;
    }();
    static const std::string none;
    // A negative id turns into a huge unsigned number, so the single bound check below rejects it
    // as well. Both results are references to static strings and stay valid after the call.
    const auto i = static_cast<size_t>(bot);
    return i < keys.size() ? keys[i] : none;
}

void StorageSnake::SetMaxScore(int max) {
    // A missing record reads as 0, so a first score of 0 is neither uploaded nor stored.
    if (GetMaxScore(0) >= max) return;
    // The pointer is loaded once, so the null test and the call use the same uploader even if
    // another is registered in between.
    if (IScoreUploader* uploader = scoreUploader.load()) uploader->UploadScore(max);
    PutInt("MaxScore", max);
}

int StorageSnake::GetMaxScore(int def) { return GetIntIn("MaxScore", def, 0, IntMax); }

int StorageSnake::SetMaxSurvival(int survival) {
    const int stored = GetMaxSurvival(0);
    if (stored >= survival) return stored;
    PutInt("MaxSurvival", survival);
    return survival;
}

int StorageSnake::GetMaxSurvival(int def) { return GetIntIn("MaxSurvival", def, 0, IntMax); }

int StorageSnake::AddCoin(int delta) { return AddTo("Coin", delta); }
// Unlike the counters further down, the range here includes negative numbers, so a balance below
// zero is not ruled out.
int StorageSnake::GetCoin() { return GetIntIn("Coin", 0, IntMin, IntMax); }

int StorageSnake::AddGameExp(int delta) {
    // The sum is floored before it is stored: 5 with a delta of -8 gives -3, and 0 is both written
    // and returned.
    const int value = std::max(0, SaturatingAdd(GetGameExp(0), delta));
    PutInt("GameExp", value);
    return value;
}

int StorageSnake::GetGameExp(int def) { return GetIntIn("GameExp", def, 0, IntMax); }

int StorageSnake::AddPlayTime(int delta) { return AddTo("PlayTime", delta); }
int StorageSnake::GetPlayTime(int def) { return GetIntIn("PlayTime", def, 0, IntMax); }
int StorageSnake::AddPlayNum(int delta) { return AddTo("PlayNum", delta); }
int StorageSnake::GetPlayNum(int def) { return GetIntIn("PlayNum", def, 0, IntMax); }
int StorageSnake::AddKillers(int delta) { return AddTo("Killers", delta); }
int StorageSnake::GetKillers(int def) { return GetIntIn("Killers", def, 0, IntMax); }

std::string StorageSnake::GetNick() { return GetString("OwnNick", engine::Device::ModelName()); }
void StorageSnake::SetNick(const std::string& nick) { PutString("OwnNick", nick); }
// Asks the store itself, because GetNick's result does not reveal whether it is the fallback.
bool StorageSnake::HasNick() { return engine::PreferenceStore::Current().HasKey("OwnNick"); }

void StorageSnake::SetControls(const std::string& scheme) { PutString("OptControls", scheme); }
std::string StorageSnake::GetControls(const std::string& def) { return GetString("OptControls", def); }
void StorageSnake::SetGuideShown(bool shown) { PutBool("GuideShown", shown); }
bool StorageSnake::GetGuideShown() { return GetBool("GuideShown", false); }

void StorageSnake::SetOptInterface(bool value) { PutBool("OptInterface", value); }
bool StorageSnake::GetOptInterface(bool def) { return GetBool("OptInterface", def); }
void StorageSnake::SetOptOverlay(bool value) { PutBool("OptOverlay", value); }
bool StorageSnake::GetOptOverlay(bool def) { return GetBool("OptOverlay", def); }
void StorageSnake::SetOptJoystick(bool value) { PutBool("OptJoystick", value); }
bool StorageSnake::GetOptJoystick(bool def) { return GetBool("OptJoystick", def); }

int StorageSnake::SetOptBG(int value) {
    PutInt("OptBG", value);
    return value;
}

int StorageSnake::GetOptBG(int def) { return GetIntIn("OptBG", def, IntMin, IntMax); }
void StorageSnake::SetOptFace(int value) { PutInt("OptFace", value); }
int StorageSnake::GetOptFace(int def) { return GetIntIn("OptFace", def, IntMin, IntMax); }

void StorageSnake::SetCharacter(const std::string& value) { PutString("Character", value); }
std::string StorageSnake::GetCharacter() { return GetString("Character", "{}"); }

int StorageSnake::AddBotLvl(FoodId bot) {
    const std::string& key = BotLvlKey(bot);
    if (key.empty()) {
        engine::Log().error("AddBotLvl: {} is not a food id; nothing stored", static_cast<int>(bot));
        return 0;
    }
    int level = GetIntIn(key, 0, 0, MaxBotLvl);
    // Level 9 becomes 10, and 10 stays 10 but is still written back. The test comes before the
    // increment, so the level cannot pass MaxBotLvl.
    if (level < MaxBotLvl) ++level;
    PutInt(key, level);
    return level;
}

int StorageSnake::GetBotLvl(FoodId bot, int def) {
    const std::string& key = BotLvlKey(bot);
    if (key.empty()) {
        engine::Log().error("GetBotLvl: {} is not a food id; reading the default", static_cast<int>(bot));
        // `def` is returned as given here, without the 0 to MaxBotLvl bounds.
        return def;
    }
    return GetIntIn(key, def, 0, MaxBotLvl);
}

void StorageSnake::SetNoAd() { PutBool("SnakeNoAd", true); }
bool StorageSnake::GetNoAd() { return GetBool("SnakeNoAd", false); }

void StorageSnake::SetSignInDay(int day) { PutInt("SignInDay", day); }
int StorageSnake::GetSignInDay() { return GetIntIn("SignInDay", 0, IntMin, IntMax); }
void StorageSnake::SetSignInTime(int64_t time) { PutLong("SignInTime", time); }
int64_t StorageSnake::GetSignInTime() { return GetLong("SignInTime", 0); }
void StorageSnake::SetSignInIndex(int index) { PutInt("SignInIndex", index); }
int StorageSnake::GetSignInIndex() { return GetIntIn("SignInIndex", 0, IntMin, IntMax); }

} // namespace Arvella
