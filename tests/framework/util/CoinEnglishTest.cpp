/*
 * Checks the comma grouping of coin amounts, with negatives written as a minus, a space and the
 * grouped digits, and that the one shared formatter also works through a CoinCountry reference.
 */
#include "framework/CoinEnglish.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace Arvella {
namespace {

TEST(CoinEnglish, GetBankCoin) {
    struct Case {
        long long coin;
        const char* expected;
    };
    // INT64_MIN is here because its magnitude, 9,223,372,036,854,775,808, is one more than a
    // signed 64-bit integer can hold, so plain negation would overflow.
    const Case cases[] = {
        {0, "0"},
        {999, "999"},
        {1000, "1,000"},
        {100000, "100,000"},
        {1234567, "1,234,567"},
        {-5, "- 5"},
        {-999, "- 999"},
        {-1500, "- 1,500"},
        {INT64_MAX, "9,223,372,036,854,775,807"},
        {INT64_MIN, "- 9,223,372,036,854,775,808"},
    };
    for (const Case& c : cases) EXPECT_EQ(CoinEnglish::Ins().GetBankCoin(c.coin), c.expected) << c.coin;
}

TEST(CoinEnglish, InsIsOneSharedInstanceUsableAsACoinCountry) {
    const CoinCountry& country = CoinEnglish::Ins();
    EXPECT_EQ(&country, &CoinEnglish::Ins());
    EXPECT_EQ(country.GetBankCoin(2500), "2,500");
}

} // namespace
} // namespace Arvella
