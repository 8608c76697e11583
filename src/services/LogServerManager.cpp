/*
 * Sends two streams of reports: JSON posts to the event server, and token-tagged events to the
 * attribution service. Start fills in the identity fields, loads the saved online-time record and
 * reports the launch. From then on Update and the pause and focus callbacks keep a list of
 * foreground segments, which goes out in batches and is written back to the save record at each
 * change. Level, ad, money and item events take the other path: TrackKey looks up a token through
 * TokenOf and AdjustEvent passes it on. An empty server address or a missing token drops the
 * report without an error.
 */
#include "services/LogServerManager.h"

#include <nlohmann/json.hpp>

#include "core/GameManager.h"
#include "data/AdjustEventID.h"
#include "data/SaveData.h"
#include "data/SaveManager.h"
#include "platform/log/Log.h"
#include "platform/net/HttpClient.h"
#include "platform/os/Device.h"
#include "platform/sdk/Attribution.h"
#include "platform/time/Time.h"
#include "platform/time/WallClock.h"
#include "services/DeploymentSettings.h"

namespace game {

using platform::Log;

LogServerManager* LogServerManager::instance = nullptr;
// Both the Unix stamps and the battle duration read this one function, so replacing it moves them
// together.
std::function<std::chrono::system_clock::time_point()> LogServerManager::clock = [] {
    return platform::WallClock::Now();
};

namespace {

std::string Dump(const nlohmann::ordered_json& j) {
    // Non-ASCII text goes out as UTF-8; broken UTF-8 from outside is replaced, never fatal.
    return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string Money() { return std::to_string(SaveData::Instance().Money()); }

}  // namespace

LogServerManager::LogServerManager() { instance = this; }

LogServerManager::~LogServerManager() {
    // Cleared only while it still points here: if a second manager has taken over the pointer,
    // destroying the first one leaves it alone.
    if (instance == this) instance = nullptr;
}

int64_t LogServerManager::NowUnix() {
    return std::chrono::duration_cast<std::chrono::seconds>(clock().time_since_epoch()).count();
}

void LogServerManager::Awake() {
    instance = this;
    const auto& s = DeploymentSettings::Instance();
    url = s.event_server;
    App_name = s.App_name;
}

// The order matters: LogEnterFirst comes last because the launch body it posts carries the uid,
// uid field and version set above it.
void LogServerManager::Start() {
    eventdic = AdjustEventID::eventdic();
    PhoneUid_Field = "adid";
    PhoneUid = platform::Device::UniqueIdentifier();
    Version = platform::Device::ApplicationVersion();
    if (url.empty()) Log::Info("event log: no event server address set; not reporting");
    OnlineTimeLogInit();
    LogEnterFirst();
}

void LogServerManager::Update() { UpdataOnlineTime(); }

// ---- server side ---------------------------------------------------------------------------

void LogServerManager::LogEnterFirst() {
    EventName = "启动游戏";
    StartRoutine(Post(url));
    // Without a token this passes an empty id, which AdjustEvent drops. This overload sends no
    // parameters, so the launch event goes without the money total.
    AdjustEvent(TokenOf("open").value_or(""));
}

// ordered_json writes the keys in the order they are assigned here, so moving a line changes the
// body that is sent.
std::string LogServerManager::StartEventBody(int64_t created) const {
    nlohmann::ordered_json e;
    e["name"] = EventName;
    e["uid"] = PhoneUid;
    e["uid_field"] = PhoneUid_Field;
    e["app_name"] = App_name;
    e["phone_platform"] = Phone_Platform;
    e["value"] = EventValue;
    e["income"] = EventIncome;
    e["version"] = Version;
    e["created"] = created;
    nlohmann::ordered_json ma;
    ma["event"] = std::move(e);
    return Dump(ma);
}

std::string LogServerManager::OnlineTimeBody(const std::vector<std::map<std::string, int>>& data,
                                             int64_t created) const {
    nlohmann::ordered_json r;
    r["times"] = OnlineTimeLogdata::TimeLogListToJson(data);
    r["app_name"] = App_name;
    r["phone_platform"] = Phone_Platform;
    r["uid"] = PhoneUid;
    r["uid_field"] = PhoneUid_Field;
    r["version"] = Version;
    r["created"] = created;
    nlohmann::ordered_json dic;
    dic["onlinedata"] = std::move(r);
    return Dump(dic);
}

// The address is taken by value so that the coroutine owns its copy while it is suspended; a
// reference could outlive the caller's string.
platform::Routine LogServerManager::Post(std::string target) {
    // Built before the two resets below, which would otherwise put zeros in the body. The resets
    // come before the address check, so the values are used up even when nothing is sent.
    std::string body = StartEventBody(NowUnix());
    EventValue = 0;
    EventIncome = 0;
    if (target.empty()) co_return;  // no event server in this deployment
    platform::HttpRequest req;
    req.method = "POST";
    req.url = target;
    req.headers = {{"Content-Type", "application/json"}};
    req.body = std::move(body);
    req.timeoutMs = 30000;
    req.discardBody = true;  // the answer is not used, so none of it is kept
    auto op = platform::HttpClient::Instance().Send(std::move(req));
    co_await op;
    // Status 0 is no answer at all: say why (refused, timed out, unknown host ...).
    const platform::HttpResponse& r = op->response();
    Log::Info("Status Code: " + std::to_string(r.status) + (r.status == 0 ? " (" + r.error + ")" : ""));
    co_await platform::NextFrame{};
}

platform::Routine LogServerManager::PostOnlineTimeLog(std::string target, std::string body) {
    EventValue = 0;
    EventIncome = 0;
    if (target.empty()) co_return;
    platform::HttpRequest req;
    req.method = "POST";
    // The path is appended as it stands, so the configured address has to end with a slash.
    req.url = target + "online_time/";
    req.headers = {{"Content-Type", "application/json"}};
    req.body = std::move(body);
    req.timeoutMs = 30000;
    req.discardBody = true;  // the answer is not used, so none of it is kept
    auto op = platform::HttpClient::Instance().Send(std::move(req));
    co_await op;  // the answer is not used
}

void LogServerManager::OnlineTimeLogInit() {
    _online_data = SaveData::Instance().OnlineTimeLog;
    // Until this is set, OnlineTimeLogStart and OnlineTimeLogEnd do nothing; otherwise they could
    // save the still empty _online_data over the stored record.
    is_init_online_time_log = true;
}

void LogServerManager::UpdataOnlineTime() {
    _log_time += platform::Time::deltaTime();
    if (_log_time > ONLINE_TIME_LOG_PER_LOG_TIME) {
        _log_time = 0;
        OnlineTimeLogEnd();
    }
}

// Moves the open segment's end stamp up to now; the segment stays open. It runs about once a
// minute and on leaving the foreground, so after a sudden stop the saved end is roughly a minute
// behind at most.
void LogServerManager::OnlineTimeLogEnd() {
    if (!is_init_online_time_log) return;
    auto& list = _online_data.time_log_list;
    if (list.empty()) {
        Log::Info("OnlineTimeLogEnd _online_data is null ！");
        return;
    }
    const int index = _online_data.online_time_log_index;
    // The index comes from the save record along with the list, so it is checked against the list
    // before use.
    if (index < 0 || index >= static_cast<int>(list.size())) return;
    list[static_cast<size_t>(index)][ONLINE_TIME_LOG_END_KEY] = static_cast<int>(NowUnix());
    CheckSendLog();
    SaveOnlineTime();
}

void LogServerManager::CheckSendLog() {
    const int now = static_cast<int>(NowUnix());
    // With the last send at 1000, a check at 1599 returns (599 < 600) and one at 1600 sends.
    if (now - _online_data.OnlineTimeLogSendTime < ONLINE_TIME_LOG_PER_LOG) return;
    _online_data.OnlineTimeLogSendTime = now;
    SendUrlPostOnlineTimeLog(_online_data.time_log_list);
    Log::Warning("SendUrlPostOnlineTimeLog : " + std::to_string(now));
    // Emptying the list first makes OnlineTimeLogStart take its empty-list branch, so the new
    // segment gets index 0 and play time goes on being counted from now.
    _online_data.time_log_list.clear();
    OnlineTimeLogStart();
}

void LogServerManager::OnlineTimeLogStart() {
    if (!is_init_online_time_log) return;
    const int now = static_cast<int>(NowUnix());
    std::map<std::string, int> segment{{ONLINE_TIME_LOG_START_KEY, now}, {ONLINE_TIME_LOG_END_KEY, now}};
    // A first segment starts the 600-second wait from now. The index goes to -1 so that the
    // increment below makes it 0, the position of the segment just added.
    if (_online_data.time_log_list.empty()) {
        _online_data.OnlineTimeLogSendTime = now;
        _online_data.online_time_log_index = -1;
    }
    _online_data.time_log_list.push_back(std::move(segment));
    _log_time = 0;
    _online_data.online_time_log_index += 1;
    SaveOnlineTime();
}

void LogServerManager::SaveOnlineTime() {
    // _online_data is a working copy, so it has to be put into the save record before Save is
    // called.
    SaveData::Instance().OnlineTimeLog = _online_data;
    SaveManager::Save();
}

void LogServerManager::SendUrlPostOnlineTimeLog(const std::vector<std::map<std::string, int>>& data) {
    // The body is built now, before the caller empties the list.
    StartRoutine(PostOnlineTimeLog(url, OnlineTimeBody(data, NowUnix())));
}

// The argument is ignored; the two flags tell leaving from returning. Leaving: pause closes the
// segment and sets isPause, then focus sets isFocus. Returning: pause leaves both set, then focus
// opens a new segment and clears both.
void LogServerManager::OnApplicationPause(bool) {
    if (!isPause) {
        OnlineTimeLogEnd();  // leaving the foreground
        isPause = true;
    } else {
        isFocus = true;  // coming back
        isPause = true;
    }
}

void LogServerManager::OnApplicationFocus(bool) {
    if (isFocus) {
        OnlineTimeLogStart();  // a new foreground segment
        isPause = false;
        isFocus = false;
    } else if (isPause) {
        isFocus = true;
    }
}

// ---- attribution side ------------------------------------------------------------------------

std::optional<std::string> LogServerManager::TokenOf(const std::string& key) {
    // An event raised before this object's first frame (a battle started at once) finds the
    // configuration's table all the same.
    if (eventdic.empty()) eventdic = AdjustEventID::eventdic();
    // A key listed with an empty token counts as having none.
    auto it = eventdic.find(key);
    if (it != eventdic.end() && !it->second.empty()) return it->second;
    // A build without attribution tokens is a normal set-up: said once, not as a fault.
    if (untrackedKeys_.insert(key).second)
        Log::Info("attribution event \"" + key + "\" has no token in the configuration; not tracked");
    return std::nullopt;
}

void LogServerManager::TrackKey(const std::string& key, const Params& list) {
    auto token = TokenOf(key);
    if (token) AdjustEvent(*token, list);
}

void LogServerManager::AdjustEvent(const std::string& id, const Params& list) {
    if (id.empty()) return;  // never tracked without a token
    // The money is read at the moment of tracking and comes before the caller's parameters.
    Params params{{"g_total_coin", Money()}};
    params.insert(params.end(), list.begin(), list.end());
    platform::Attribution::TrackEvent(id, params);
}

void LogServerManager::AdjustEvent(const std::string& id) {
    if (id.empty()) return;
    platform::Attribution::TrackEvent(id, {});
}

void LogServerManager::LogStartBattle() {
    auto& gm = GameManager::Instance();
    // LogMissionPassEvent measures from this stamp, so it has to be set at the start of each
    // battle.
    gm.ClickPlayTime = clock();
    TrackKey("stage_start", {{"id", std::to_string(gm.nowLevel)}});
}

void LogServerManager::LogMissionPassEvent(int stage, int value) {
    auto elapsed = clock() - GameManager::Instance().ClickPlayTime;
    // Whole seconds, cut off: 95.7 seconds are reported as 95. levelTime holds the value only
    // during this call.
    levelTime = static_cast<int>(std::chrono::duration_cast<std::chrono::seconds>(elapsed).count());
    TrackKey("stage_end", {{"id", std::to_string(stage)},
                           {"time", std::to_string(levelTime)},
                           {"result", std::to_string(value)}});
    levelTime = 0;
}

void LogServerManager::LogRewardAd(const std::string& id) { TrackKey("ad", {{"id", id}, {"type", "1"}}); }

// The g_total_coin sent along includes this change only if the caller has already applied it to
// the save record.
void LogServerManager::LogMoneyChange(int money, const std::string& reason) {
    TrackKey("money_change", {{"id", "money"}, {"value", std::to_string(money)}, {"type", reason}});
}

void LogServerManager::LogItemChange(const std::string& name, const std::string& reason) {
    Log::Info(reason + name);
    TrackKey("item_change", {{"id", "money"}, {"name", name}, {"type", reason}});
}

}  // namespace game
