#include "framework/CommUtil.h"

#include <fmt/format.h>

namespace Arvella {

std::string CommUtil::TimerToMMSS(int seconds, bool MS) {
    if (seconds < 0) seconds = 0;
    const int m = seconds / 60;
    const int s = seconds % 60;
    // The hour form begins at 61 minutes: 3600..3659 s still read as "60:xx".
    if (seconds >= 3660) return fmt::format("{}h{}m{}s", seconds / 3600, m % 60, s);

    const char* minutePad = seconds < 600 ? "0" : "";
    const char* secondPad = s < 10 ? "0" : "";
    return MS ? fmt::format("{}{}m{}{}s", minutePad, m, secondPad, s)
              : fmt::format("{}{}:{}{}", minutePad, m, secondPad, s);
}

} // namespace Arvella
