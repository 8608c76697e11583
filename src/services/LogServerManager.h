#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "data/OnlineTimeLogdata.h"
#include "platform/routine/Routine.h"
#include "platform/scene/Component.h"

namespace game {

// Reports the launch and the time spent in the foreground to the event server, and level,
// ad, money and item events to the attribution service. Nothing here ever waits on the network:
// requests are sent and their answers at most logged.
class LogServerManager : public platform::Component {
public:
    using Params = std::vector<std::pair<std::string, std::string>>;

    static LogServerManager* Instance() { return instance; }

    static constexpr int ONLINE_TIME_LOG_PER_LOG_TIME = 60;
    static constexpr int ONLINE_TIME_LOG_PER_LOG = 600;
    static constexpr const char* ONLINE_TIME_LOG_START_KEY = "start";
    static constexpr const char* ONLINE_TIME_LOG_END_KEY = "end";

    std::string url;
    std::map<std::string, std::string> eventdic;
    std::string EventName;
    int EventValue = 0;
    int EventIncome = 0;
    std::string PhoneUid = "null";
    std::string PhoneUid_Field;
    std::string App_name;
    std::string Phone_Platform = "android";
    std::string Version;
    int levelTime = 0;
    bool isPause = false;
    bool isFocus = false;
    OnlineTimeLogdata _online_data;
    bool is_init_online_time_log = false;
    float _log_time = 0;

    LogServerManager();
    ~LogServerManager() override;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationFocus(bool focused) override;

    // Server side.
    void LogEnterFirst();
    void OnlineTimeLogInit();
    void UpdataOnlineTime();
    void OnlineTimeLogStart();
    void OnlineTimeLogEnd();
    void CheckSendLog();
    void SaveOnlineTime();
    void SendUrlPostOnlineTimeLog(const std::vector<std::map<std::string, int>>& data);
    platform::Routine Post(std::string url);
    platform::Routine PostOnlineTimeLog(std::string url, std::string body);

    // The request bodies, exactly as sent.
    std::string StartEventBody(int64_t created) const;
    std::string OnlineTimeBody(const std::vector<std::map<std::string, int>>& data, int64_t created) const;

    // Attribution side.
    void LogStartBattle();
    void LogMissionPassEvent(int stage, int value);
    void LogRewardAd(const std::string& id);
    void LogMoneyChange(int money, const std::string& reason);
    void LogItemChange(const std::string& name, const std::string& reason);
    void AdjustEvent(const std::string& id, const Params& list);
    void AdjustEvent(const std::string& id);
    // Tracks the token of `key` with the player's money first; a key without a token is not
    // tracked and is named once in an info line.
    void TrackKey(const std::string& key, const Params& list);
    std::optional<std::string> TokenOf(const std::string& key);

    // Seconds since 1970 UTC, truncated; tests replace the clock.
    static int64_t NowUnix();
    static std::function<std::chrono::system_clock::time_point()> clock;

private:
    static LogServerManager* instance;
    std::set<std::string> untrackedKeys_;  // keys without a token, already named in the log
};

}  // namespace game
