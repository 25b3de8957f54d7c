/*
 * Checks parsing of text into JSON and writing it back. The two parsers fall back to an empty
 * object or an empty array when the text is empty or malformed, and the writer gives compact text
 * with members in insertion order.
 */
#include "framework/JsonUtil.h"

#include "engine/core/Log.h"

#include <gtest/gtest.h>

namespace Arvella {
namespace {

TEST(JsonUtil, EmptyTextGivesAnEmptyObjectOrArray) {
    EXPECT_EQ(JsonUtil::NewJson(""), JsonData::object());
    EXPECT_EQ(JsonUtil::NewArray(""), JsonData::array());
}

TEST(JsonUtil, ParsesAndKeepsMemberOrder) {
    const JsonData jd = JsonUtil::NewJson(R"({"z":1,"a":[true,"x"],"m":{"k":null}})");
    EXPECT_EQ(jd["a"][1], "x");
    EXPECT_EQ(JsonUtil::Stringify(jd), R"({"z":1,"a":[true,"x"],"m":{"k":null}})");
    EXPECT_EQ(JsonUtil::Stringify(JsonUtil::NewArray(" [ 1 , 2 ] ")), "[1,2]");
}

TEST(JsonUtil, MalformedTextIsLoggedOnceAndGivesTheEmptyValue) {
    // Spaces alone count as malformed, unlike the empty string.
    const char* bad[] = {"{", "{\"a\":}", "not json", "[1,2", "{} trailing", "   "};
    for (const char* text : bad) {
        // A fresh capture for each text restarts the counts, so each parser must log exactly once
        // per text.
        engine::LogCapture log;
        EXPECT_EQ(JsonUtil::NewJson(text), JsonData::object()) << text;
        EXPECT_EQ(JsonUtil::NewArray(text), JsonData::array()) << text;
        EXPECT_EQ(log.Count("JsonUtil.NewJson: malformed JSON text"), 1) << text;
        EXPECT_EQ(log.Count("JsonUtil.NewArray: malformed JSON text"), 1) << text;
    }
}

TEST(JsonUtil, StringifyIsCompactAndSurvivesInvalidUtf8) {
    JsonData jd = JsonData::object();
    jd["n"] = "\xC3\xA9";     // valid two-byte UTF-8
    // The literal is split because b is a hex digit and would otherwise join the \\xFF escape. In
    // the output the bad byte becomes U+FFFD, the bytes EF BF BD.
    jd["bad"] = "a\xFF" "b"; // not UTF-8
    EXPECT_EQ(JsonUtil::Stringify(jd), "{\"n\":\"\xC3\xA9\",\"bad\":\"a\xEF\xBF\xBD" "b\"}");
    EXPECT_EQ(JsonUtil::Stringify(JsonData(2.5)), "2.5");
}

} // namespace
} // namespace Arvella
