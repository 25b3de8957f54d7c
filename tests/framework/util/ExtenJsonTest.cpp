/*
 * Checks the lenient JSON readers and writers. The readers work on a value's text form, so the
 * string \"3\" and the number 7 both read as integers, and the caller's default is kept for a
 * missing entry or a container of the wrong kind. The writers set members or append elements, and
 * refuse a mismatched container with a log line. Most read tests share one constant sample object.
 */
#include "framework/ExtenJson.h"

#include "engine/core/Log.h"

#include <gtest/gtest.h>

namespace Arvella {
namespace {

const JsonData kSample = JsonUtil::NewJson(
    R"({"s3":"3","n7":7,"neg":-12,"f":2.5,"whole":3.0,"abc":"abc","big":"99999999999","bigN":99999999999,)"
    R"("max":"2147483647","min":-2147483648,"plus":"+3","space":" 3","empty":"","t":true,"nul":null,)"
    R"("obj":{"a":1},"arr":[1,"2"]})");

TEST(ExtenJson, OptIntByKeyParsesTheTextFormOrGivesZero) {
    struct Case {
        const char* key;
        int expected;
    };
    // The default of -4 appears only for the absent key. A value that is present but not a plain
    // int in range gives 0 instead: 3.0 has a fraction, \"+3\" and \" 3\" have extra characters,
    // and 99999999999 does not fit.
    const Case cases[] = {
        {"s3", 3},      {"n7", 7},         {"neg", -12},      {"f", 0},    {"whole", 0},
        {"abc", 0},     {"big", 0},        {"bigN", 0},       {"max", 2147483647},
        {"min", -2147483647 - 1},          {"plus", 0},       {"space", 0}, {"empty", 0},
        {"t", 0},       {"nul", 0},        {"obj", 0},        {"arr", 0},  {"absent", -4},
    };
    for (const Case& c : cases) EXPECT_EQ(ExtenJson::optInt(kSample, c.key, -4), c.expected) << c.key;
}

// An index outside the array, negative or past the end, gives the default -1, while an element
// that does not parse gives 0.
TEST(ExtenJson, OptIntByIndex) {
    const JsonData arr = JsonUtil::NewArray(R"(["5", 6, "x", 1.5])");
    EXPECT_EQ(ExtenJson::optInt(arr, 0, -1), 5);
    EXPECT_EQ(ExtenJson::optInt(arr, 1, -1), 6);
    EXPECT_EQ(ExtenJson::optInt(arr, 2, -1), 0);
    EXPECT_EQ(ExtenJson::optInt(arr, 3, -1), 0);
    EXPECT_EQ(ExtenJson::optInt(arr, 4, -1), -1);
    EXPECT_EQ(ExtenJson::optInt(arr, -1, -1), -1);
}

TEST(ExtenJson, OptStringGivesTheTextForm) {
    struct Case {
        const char* key;
        const char* expected;
    };
    // Strings come back without quotes and containers as compact JSON. A null member is present,
    // so it gives empty text and not the default.
    const Case cases[] = {
        {"s3", "3"},   {"n7", "7"},    {"f", "2.5"},      {"t", "true"}, {"nul", ""},
        {"empty", ""}, {"obj", R"({"a":1})"}, {"arr", R"([1,"2"])"}, {"absent", "dv"},
    };
    for (const Case& c : cases) EXPECT_EQ(ExtenJson::optString(kSample, c.key, "dv"), c.expected) << c.key;
}

TEST(ExtenJson, ReadersOnTheWrongKindOfValueGiveTheDefault) {
    const JsonData values[] = {JsonData(), JsonData(5), JsonData("text"), JsonData::array({1, 2})};
    for (const JsonData& v : values) {
        EXPECT_EQ(ExtenJson::optInt(v, "k", 9), 9) << v;
        EXPECT_EQ(ExtenJson::optString(v, "k", "dv"), "dv") << v;
    }
    // An index is not turned into a member name: the object has a member \"0\", yet index 0 still
    // gives the default.
    EXPECT_EQ(ExtenJson::optInt(JsonData::object({{"0", 1}}), 0, 9), 9);
}

TEST(ExtenJson, PutSetsMembersAndAppends) {
    JsonData obj = JsonUtil::NewJson("");
    ExtenJson::put(obj, "b", 2);
    ExtenJson::put(obj, "a", JsonUtil::NewArray("[1]"));
    ExtenJson::put(obj, "b", 3); // replaces in place
    // b stays ahead of a, since replacing a value keeps the member's first position.
    EXPECT_EQ(JsonUtil::Stringify(obj), R"({"b":3,"a":[1]})");

    JsonData arr = JsonUtil::NewArray("");
    ExtenJson::put(arr, 4);
    ExtenJson::put(arr, "x");
    EXPECT_EQ(JsonUtil::Stringify(arr), R"([4,"x"])");

    // A null value takes the kind the first put needs: a keyed put makes it an object, an append
    // makes it an array.
    JsonData nullObj, nullArr;
    ExtenJson::put(nullObj, "k", 1);
    ExtenJson::put(nullArr, 1);
    EXPECT_EQ(JsonUtil::Stringify(nullObj), R"({"k":1})");
    EXPECT_EQ(JsonUtil::Stringify(nullArr), "[1]");
}

TEST(ExtenJson, PutOnTheWrongKindIsLoggedAndChangesNothing) {
    engine::LogCapture log;
    JsonData arr = JsonUtil::NewArray("[1]");
    JsonData obj = JsonUtil::NewJson(R"({"a":1})");
    // One keyed put on an array and two appends to an object make the three log lines counted
    // below.
    ExtenJson::put(arr, "k", 1);
    ExtenJson::put(obj, 2);
    ExtenJson::put(obj, "s");
    EXPECT_EQ(JsonUtil::Stringify(arr), "[1]");
    EXPECT_EQ(JsonUtil::Stringify(obj), R"({"a":1})");
    EXPECT_EQ(log.Count("ExtenJson.put: cannot"), 3);
}

} // namespace
} // namespace Arvella
