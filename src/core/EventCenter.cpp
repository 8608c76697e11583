/*
 * Keeps the one listener table that the bus templates in the header work on, and gives them
 * readable names and messages for the errors they throw. The queries look an event up in that
 * table without adding an entry. EventTypeName turns an event into its name, which Format puts
 * into the message before the listener type descriptions.
 */
#include "core/EventCenter.h"

namespace game {

const char* EventTypeName(EventTypeEnum e) {
    switch (e) {
        case EventTypeEnum::AddScore:
            return "AddScore";
        case EventTypeEnum::AdDoubleLevelReward:
            return "AdDoubleLevelReward";
        case EventTypeEnum::AdRespawn:
            return "AdRespawn";
        case EventTypeEnum::AdRefreshTrophy:
            return "AdRefreshTrophy";
        case EventTypeEnum::AdFreeWeapon:
            return "AdFreeWeapon";
        case EventTypeEnum::AdOnlineRevenue:
            return "AdOnlineRevenue";
        case EventTypeEnum::AdFreeMoney:
            return "AdFreeMoney";
        case EventTypeEnum::AdTryWeapon:
            return "AdTryWeapon";
        case EventTypeEnum::AdRookieWeapon:
            return "AdRookieWeapon";
        case EventTypeEnum::AdLuckyWheel:
            return "AdLuckyWheel";
        case EventTypeEnum::AdRewardMoney:
            return "AdRewardMoney";
        case EventTypeEnum::ShowTips:
            return "ShowTips";
        case EventTypeEnum::Text_BulletNumByString:
            return "Text_BulletNumByString";
        case EventTypeEnum::AddCanFood:
            return "AddCanFood";
        case EventTypeEnum::InitializeAD:
            return "InitializeAD";
    }
    return "?";
}

// A function-local static is built on first use, so a listener added during another global's
// initialisation still finds a constructed table.
std::map<EventTypeEnum, EventCenter::Registration>& EventCenter::m_EventTable() {
    static std::map<EventTypeEnum, Registration> table;
    return table;
}

bool EventCenter::HasEvent(EventTypeEnum e) { return m_EventTable().count(e) != 0; }

// Listeners whose object is destroyed are still counted until the next Broadcast of the event
// drops them.
size_t EventCenter::ListenerCount(EventTypeEnum e) {
    auto it = m_EventTable().find(e);
    return it == m_EventTable().end() ? 0 : it->second.list->size();
}

void EventCenter::Clear() { m_EventTable().clear(); }

// Replaces the first occurrence of each placeholder; one that is absent from the text is skipped,
// so a message with just {0} can leave out a and b.
std::string EventCenter::Format(std::string text, EventTypeEnum e, const std::string& a,
                                const std::string& b) {
    auto replace = [&text](const std::string& key, const std::string& value) {
        size_t pos = text.find(key);
        if (pos != std::string::npos) text.replace(pos, key.size(), value);
    };
    replace("{0}", EventTypeName(e));
    replace("{1}", a);
    replace("{2}", b);
    return text;
}

}  // namespace game
