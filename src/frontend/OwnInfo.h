#pragma once
// A snapshot of the persisted profile, read fresh on every Ins() call (nothing is cached).
#include <string>

namespace Arvella {

class OwnInfo {
public:
    std::string nick;
    int coin = 0;
    int survival = 0; // longest survival, seconds
    int maxScore = 0;
    int playTime = 0; // total play time, seconds
    int playNum = 0;
    int exp = 0;

    // Reads coin, nick, survival, maxScore, playTime, playNum and exp, in that order.
    OwnInfo();

    static OwnInfo Ins() { return OwnInfo(); }
};

} // namespace Arvella
