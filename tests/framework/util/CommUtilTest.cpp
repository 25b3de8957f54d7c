/*
 * Pins how a count of seconds becomes a timer text, where a flag picks m and s letters over a
 * colon.
 */
#include "framework/CommUtil.h"

#include <gtest/gtest.h>

namespace Arvella {
namespace {

TEST(CommUtil, TimerToMMSS) {
    struct Case {
        int seconds;
        bool ms;
        const char* expected;
    };
    // The hour form starts at 61 whole minutes: 3659 is still 60m59s, while 3660 becomes 1h1m0s,
    // unpadded and the same for either flag. Negative input counts as zero.
    const Case cases[] = {
        {0, false, "00:00"},     {65, true, "01m05s"},     {600, false, "10:00"},
        {3600, false, "60:00"},  {3659, true, "60m59s"},   {3660, true, "1h1m0s"},
        {3660, false, "1h1m0s"}, {7322, false, "2h2m2s"},  {-5, false, "00:00"},
        {-5, true, "00m00s"},    {9, true, "00m09s"},      {10, false, "00:10"},
        {599, false, "09:59"},   {599, true, "09m59s"},    {605, true, "10m05s"},
        {754, false, "12:34"},   {90061, true, "25h1m1s"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CommUtil::TimerToMMSS(c.seconds, c.ms), c.expected) << c.seconds << (c.ms ? " MS" : "");
    }
}

} // namespace
} // namespace Arvella
