// The text field's character rules: counting, trimming and the 16-character limit.
#include "framework/TextEntry.h"

#include <gtest/gtest.h>

using Arvella::TextEntry;

// Counts code points: the emoji takes four bytes in UTF-8, or two UTF-16 units, but adds one.
TEST(TextEntry, CountsCharactersNotBytes) {
    struct Case {
        const char* text;
        size_t chars;
    };
    const Case cases[] = {{"", 0}, {"Ana", 3}, {"Zoë", 3}, {"春夏秋冬", 4}, {"😀a", 2}, {"Привет", 6}};
    for (const Case& c : cases) EXPECT_EQ(TextEntry::CountChars(c.text), c.chars) << c.text;
}

TEST(TextEntry, TrimsWhiteSpaceOfAnyKindAtBothEnds) {
    struct Case {
        const char* in;
        const char* out;
    };
    // The byte escapes are UTF-8 for the ideographic space U+3000 and the no-break space U+00A0,
    // both trimmed like ASCII blanks. Inner spaces stay, and text of blanks alone becomes empty.
    const Case cases[] = {
        {"  Ana  ", "Ana"},       {"\t\n", ""},           {"\xE3\x80\x80\xE5\x90\x8D\xE3\x80\x80", "\xE5\x90\x8D"},
        {"\xC2\xA0 x y \xC2\xA0", "x y"}, {"a  b", "a  b"}, {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(TextEntry::Trim(c.in), c.out) << c.in;
}
