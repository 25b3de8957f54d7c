// Extreme stored values in every numeric key, then a tour of every screen and a match: no
// undefined behaviour (the sanitizer pass runs this too) and the game still plays.
#include "engine/prefs/PreferenceStore.h"
#include "TempDir.h"
#include "framework/FoodId.h"
#include "scene/UiScript.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

namespace {

// What goes into every numeric key: an integer or a float (NaN included).
using Extreme = std::variant<int64_t, double>;

// The fixed names come first, then one BotLvl key for each food id that has a name, so the list
// follows FoodIdName without a second table here.
std::vector<std::string> IntKeys() {
    std::vector<std::string> keys = {"MaxScore",     "MaxSurvival", "Coin",      "GameExp",   "PlayTime",
                                     "PlayNum",      "Killers",     "OptInterface", "OptOverlay", "OptJoystick",
                                     "OptBG",        "OptFace",     "SnakeNoAd", "SignInDay", "SignInIndex"};
    // Ids 0 to 20 are probed; an id whose name comes back empty adds no key.
    for (int id = 0; id <= 20; ++id)
        if (const std::string name = Arvella::FoodIdName(static_cast<Arvella::FoodId>(id)); !name.empty())
            keys.push_back("BotLvl" + name);
    return keys;
}

// Seeds the store file before the game opens it. The short-lived PreferenceStore creates the file
// and must be gone before raw SQLite writes the rows. A failed ASSERT here returns only from this
// function, so the caller still goes on to run the script.
void Store(const std::filesystem::path& file, const Extreme& value) {
    { engine::PreferenceStore create(file); }
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* put = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO prefs (key, kind, value) VALUES (?1, ?2, ?3)", -1, &put,
                                 nullptr),
              SQLITE_OK);
    // One prepared statement serves all rows: each call binds the key, the kind and, through the
    // callback, the value, then resets the statement so that the next call can bind again.
    auto row = [&](const std::string& key, int kind, auto bind) {
        sqlite3_bind_text(put, 1, key.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(put, 2, kind);
        bind();
        EXPECT_EQ(sqlite3_step(put), SQLITE_DONE) << key;
        sqlite3_reset(put);
    };
    const bool isInt = std::holds_alternative<int64_t>(value);
    const int64_t i = isInt ? std::get<int64_t>(value) : 0;
    // The double form is needed for integers too, because the volumes take floats; INT64_MAX
    // rounds up to 9223372036854775808 here.
    const double d = isInt ? static_cast<double>(i) : std::get<double>(value);
    // Integer keys get integer entries (floats as float entries, which read as another kind).
    for (const std::string& key : IntKeys())
        row(key, isInt ? 0 : 1, [&] { isInt ? sqlite3_bind_int64(put, 3, i) : sqlite3_bind_double(put, 3, d); });
    // The volumes are written as kind 1 whatever the case, so INT_MAX arrives as 2147483647.0.
    for (const char* key : {"MusicVol", "SoundVol"}) row(key, 1, [&] { sqlite3_bind_double(put, 3, d); });
    std::ostringstream text;
    if (isInt) text << i;
    else text << d;
    // The text is a temporary that dies when the bind returns, before the row is stepped, so
    // SQLITE_TRANSIENT has SQLite take its own copy. The value goes in as printed, such as
    // -2147483648 or 1e+300.
    row("SignInTime", 2, [&] { sqlite3_bind_text(put, 3, text.str().c_str(), -1, SQLITE_TRANSIENT); });
    // The statement goes first: sqlite3_close refuses with SQLITE_BUSY while one is still open.
    sqlite3_finalize(put);
    sqlite3_close(db);
}

TEST(ExtremeValuesTest, EveryScreenAndAMatchOnExtremeStoredValues) {
    const std::vector<std::pair<const char*, Extreme>> values = {
        {"INT_MAX", int64_t{std::numeric_limits<int>::max()}},
        {"INT_MIN", int64_t{std::numeric_limits<int>::min()}},
        {"INT64_MAX", std::numeric_limits<int64_t>::max()},
        {"INT64_MIN", std::numeric_limits<int64_t>::min()},
        {"-1", int64_t{-1}},
        {"NaN", std::numeric_limits<double>::quiet_NaN()},
        {"1e300", 1e300},
        {"-1e300", -1e300},
        {"infinity", std::numeric_limits<double>::infinity()},
    };
    for (const auto& [name, value] : values) {
        SCOPED_TRACE(name);
        // A new folder for each value keeps what one tour stored from reaching the next.
        testutil::TempDir dir;
        Store(dir / engine::PreferenceStore::FileName, value);
        Arvella::UiScript::RunOptions o;
        o.script = std::filesystem::path(__FILE__).parent_path() / "ui" / "extreme_tour.ui";
        o.dataDir = dir.Path();
        std::ostringstream out, err;
        EXPECT_EQ(Arvella::UiScript::RunFile(o, out, err), 0) << err.str() << out.str();
    }
}

} // namespace
