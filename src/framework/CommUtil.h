#pragma once
#include <string>

namespace Arvella {

class CommUtil {
public:
    CommUtil() = delete;

    // Duration text: "1h1m0s" from 3660 s up; below that minutes and two-digit
    // seconds, in letter style ("05m09s") when MS is true or colon style ("05:09").
    // Minutes are padded to two digits below 600 s. Negative seconds count as 0.
    static std::string TimerToMMSS(int seconds, bool MS);
};

} // namespace Arvella
