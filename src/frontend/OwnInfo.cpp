/*
 * Fills a plain snapshot with one storage read per field, so later changes in storage appear only
 * in a newly built object.
 */
#include "frontend/OwnInfo.h"

#include "framework/StorageSnake.h"

namespace Arvella {

OwnInfo::OwnInfo() {
    coin = StorageSnake::GetCoin();
    nick = StorageSnake::GetNick();
    survival = StorageSnake::GetMaxSurvival(0);
    maxScore = StorageSnake::GetMaxScore(0);
    playTime = StorageSnake::GetPlayTime(0);
    playNum = StorageSnake::GetPlayNum(0);
    exp = StorageSnake::GetGameExp(0);
}

} // namespace Arvella
