/*
 * Checks ParseBoundedJson, which refuses text that is too long, nested too deeply or not valid
 * JSON. The cases sit on both sides of the default limits of 65536 bytes and 32 levels. On failure
 * the error names the reason and the output value keeps what it held before.
 */
#include "engine/core/BoundedJson.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string Arrays(int depth) { return std::string(static_cast<size_t>(depth), '[') + std::string(static_cast<size_t>(depth), ']'); }
// Objects(2) gives {"a":{"a":1}}. The innermost number is not a level of its own, so depth counts
// just the braces.
std::string Objects(int depth) {
    std::string text;
    for (int i = 0; i < depth; ++i) text += "{\"a\":";
    text += "1";
    for (int i = 0; i < depth; ++i) text += "}";
    return text;
}

TEST(BoundedJson, DepthSizeAndSyntaxAreCheckedBeforeTheValueIsUsed) {
    struct Case {
        std::string name, text;
        bool ok;
        std::string error;
    };
    // Some cases break two rules and so fix the order of the checks: 200000 arrays report their
    // size rather than their depth, and 60000 unclosed brackets report their depth rather than bad
    // syntax. The two quotes count towards the 64 KB.
    const Case cases[] = {
        {"flat", R"({"eye":2,"colors":[1,2]})", true, ""},
        {"a scalar", "7", true, ""},
        {"32 arrays", Arrays(32), true, ""},
        {"33 arrays", Arrays(33), false, "nested deeper than 32 levels"},
        {"32 objects", Objects(32), true, ""},
        {"33 objects", Objects(33), false, "nested deeper than 32 levels"},
        {"200000 arrays", Arrays(200000), false, "400000 bytes"},
        {"deep but unclosed", std::string(60000, '['), false, "nested deeper than 32 levels"},
        {"exactly 64 KB", "\"" + std::string(64 * 1024 - 2, 'a') + "\"", true, ""},
        {"one byte more", "\"" + std::string(64 * 1024 - 1, 'a') + "\"", false, "65537 bytes, more than the 65536 allowed"},
        {"not JSON", "{\"a\":", false, "not JSON"},
        {"trailing text", "{} x", false, "not JSON"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A marker value that shows whether a failed parse wrote to the output.
        nlohmann::ordered_json out = "untouched";
        std::string error;
        EXPECT_EQ(engine::ParseBoundedJson(c.text, engine::JsonLimits{}, out, error), c.ok);
        if (c.ok) {
            EXPECT_EQ(out, nlohmann::ordered_json::parse(c.text));
        } else {
            EXPECT_EQ(out, "untouched");
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
        }
    }
}

TEST(BoundedJson, LimitsAreTheCallers) {
    nlohmann::json out;
    std::string error;
    // The limits are bytes, then depth: two levels exceed 1 here, and the 7 bytes of the last text
    // exceed 6.
    EXPECT_FALSE(engine::ParseBoundedJson("[[1]]", {100, 1}, out, error));
    EXPECT_TRUE(engine::ParseBoundedJson("[1]", {100, 1}, out, error));
    EXPECT_FALSE(engine::ParseBoundedJson("[1,2,3]", {6, 32}, out, error));
}

} // namespace
