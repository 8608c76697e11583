/*
 * Identifies the events of the bus by fixed numbers, with gaps at 12, 13 and 16; a new value also
 * needs a case in EventTypeName.
 */
#pragma once

namespace game {

enum class EventTypeEnum {
    AddScore = 0,
    AdDoubleLevelReward = 1,
    AdRespawn = 2,
    AdRefreshTrophy = 3,
    AdFreeWeapon = 4,
    AdOnlineRevenue = 5,
    AdFreeMoney = 6,
    AdTryWeapon = 7,
    AdRookieWeapon = 8,
    AdLuckyWheel = 9,
    AdRewardMoney = 10,
    ShowTips = 11,
    Text_BulletNumByString = 14,
    AddCanFood = 15,
    InitializeAD = 17,
};

const char* EventTypeName(EventTypeEnum e);

}  // namespace game
