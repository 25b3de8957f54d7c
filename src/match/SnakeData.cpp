/*
 * Keeps one match record for the process; OnGameStart must reset it, since SetScore and SetWeight
 * only raise.
 */
#include "match/SnakeData.h"

namespace Arvella {

SnakeData& SnakeData::Ins() {
    static SnakeData ins;
    return ins;
}

void SnakeData::OnGameStart(PlayMold m) {
    mold = m;
    score = 0;
    revive = 0;
    weight = 0;
    rank = 88;
}

void SnakeData::SetScore(int s) {
    if (s > score) score = s;
}

void SnakeData::SetWeight(int w) {
    if (w > weight) weight = w;
}

} // namespace Arvella
