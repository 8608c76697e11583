/*
 * Checks what LogServerManager reports and by which route: JSON posted to an event server, and
 * attribution entries that are read back with Tracked(). The server's address is set before
 * Launch(), because the start-up event goes out with the launch. Two clocks matter: frames drive
 * the one-minute update, while the timestamps in segments and events move only when a test
 * advances the time. Requests finish in their own time, so tests run frames until a log line or a
 * server hit shows the result before they compare it.
 */
#include <gtest/gtest.h>

#include "support/ServicesFixture.h"

using namespace game;
using nlohmann::json;
using servicestest::EventServer;
using servicestest::ServicesTest;

namespace {

std::string DeviceId(const testsupport::TempDir& data) {
    // The id is compared inside a request body, so line ends at the end of the file must go or the
    // text would not match.
    std::string id = testsupport::ReadFile(data / "device_id");
    while (!id.empty() && (id.back() == '\n' || id.back() == '\r')) id.pop_back();
    return id;
}

// Runs frames until the manager's 60-second online-time update has fired once.
void RunOneMinuteUpdate(LogServerManager* m) {
    // The update is recognised by _log_time falling: it grows from frame to frame and drops when
    // the update fires, so any value below the previous one means it has run.
    float last = m->_log_time;
    // 5000 frames of 1/60 s are about 83 s, enough for one 60-second period from any starting
    // point.
    for (int i = 0; i < 5000; ++i) {
        platform::Engine::Instance().Frame(1.f / 60.f);
        if (m->_log_time < last) return;
        last = m->_log_time;
    }
    // FAIL() returns from this helper only; the calling test carries on with its next line.
    FAIL() << "the online-time update never fired";
}

}  // namespace

TEST_F(ServicesTest, StartUpEventBytesAndOpenAttribution) {
    EventServer server;
    DeploymentSettings::Instance().event_server = server.Base();
    platform::LogCapture cap;
    Launch();
    // The status line appears once the request is over, so the hit list is complete when it is
    // read below.
    ASSERT_TRUE(RunUntil([&] { return cap.Contains("Status Code: "); }));
    auto hits = server.Hits();
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].method, "POST");
    EXPECT_EQ(hits[0].path, "/event/");
    EXPECT_EQ(hits[0].type, "application/json");
    // Compared as text, so key order and number format count as well as the values.
    EXPECT_EQ(hits[0].body,
              "{\"event\":{\"name\":\"启动游戏\",\"uid\":\"" + DeviceId(data) +
                  "\",\"uid_field\":\"adid\",\"app_name\":\"Trailscope\",\"phone_platform\":\"android\","
                  "\"value\":0,\"income\":0,\"version\":\"1.0.0\",\"created\":1700000000}}");
    EXPECT_TRUE(cap.Contains("Status Code: 200"));
    auto tracked = Tracked();
    ASSERT_EQ(tracked.size(), 1u);
    EXPECT_EQ(tracked[0]["token"], "tok_open");
    EXPECT_TRUE(tracked[0]["params"].empty()) << "the launch is tracked without callback parameters";
}

TEST_F(ServicesTest, UnreachableEventServerOnlyLogsStatusZero) {
    DeploymentSettings::Instance().event_server =
        "http://127.0.0.1:" + std::to_string(testsupport::FreeLoopbackPort()) + "/event/";
    platform::LogCapture cap;
    Launch();
    ASSERT_TRUE(RunUntil([&] { return cap.Contains("Status Code: "); }));
    EXPECT_TRUE(cap.Contains("Status Code: 0 (")) << "the line says why";
    // Without its first letter, the word matches whether or not the message capitalises it.
    EXPECT_TRUE(cap.Contains("onnect")) << "connection refused";
}

TEST_F(ServicesTest, NoEventServerMeansOneInfoLineAndNoRequest) {
    platform::LogCapture cap;
    Launch();
    // The condition is never true, so this runs to its time limit and gives an unwanted request
    // the chance to show up in the log.
    RunUntil([] { return false; }, 0.2);
    EXPECT_TRUE(cap.Contains("event log: no event server address set"));
    EXPECT_FALSE(cap.Contains("Status Code"));
    EXPECT_EQ(Tracked().size(), 1u) << "attribution is local and still works";
}

TEST_F(ServicesTest, OnlineTimeSegmentsAcrossPauseFocusAndThe600SecondPost) {
    EventServer server;
    DeploymentSettings::Instance().event_server = server.Base();
    const int64_t T = Now();
    auto* m = Launch();
    platform::LogCapture cap;
    auto& engine = platform::Engine::Instance();

    // A fresh record: the minute update only says the list is empty.
    RunOneMinuteUpdate(m);
    EXPECT_TRUE(cap.Contains("OnlineTimeLogEnd _online_data is null ！"));
    EXPECT_TRUE(m->_online_data.time_log_list.empty());

    // Away and back: the first segment opens at the return.
    engine.SendApplicationPause(true);
    engine.SendApplicationFocus(false);
    engine.SendApplicationPause(false);
    engine.SendApplicationFocus(true);
    // Coming back sends two signals, pause off and focus on, but must open just one segment.
    ASSERT_EQ(m->_online_data.time_log_list.size(), 1u);
    EXPECT_EQ(m->_online_data.online_time_log_index, 0);
    // Still T although a minute of frames has run, since only Advance() moves this clock.
    EXPECT_EQ(m->_online_data.OnlineTimeLogSendTime, T);

    Advance(100);
    RunOneMinuteUpdate(m);
    // The minute update moves the end of the open segment forward without starting another one.
    EXPECT_EQ(m->_online_data.time_log_list[0].at("end"), T + 100);

    Advance(50);  // leave at T+150, come back at T+300
    engine.SendApplicationPause(true);
    engine.SendApplicationFocus(false);
    Advance(150);
    engine.SendApplicationPause(false);
    engine.SendApplicationFocus(true);
    ASSERT_EQ(m->_online_data.time_log_list.size(), 2u);
    EXPECT_EQ(m->_online_data.time_log_list[0].at("end"), T + 150) << "closed at the time of leaving";
    EXPECT_EQ(m->_online_data.time_log_list[1].at("start"), T + 300);
    // The index is zero-based and points at the open segment, here the second of two.
    EXPECT_EQ(m->_online_data.online_time_log_index, 1);
    EXPECT_EQ(SaveData::Instance().OnlineTimeLog, m->_online_data) << "every segment change is saved";

    Advance(400);  // T+700: 600 s after the last post time
    RunOneMinuteUpdate(m);
    ASSERT_TRUE(RunUntil([&] { return server.Hits().size() == 2; }));
    // The start-up event and this post are two requests in flight: either may land first.
    auto hits = server.Hits();
    auto post = hits[0].path == "/event/online_time/" ? hits[0] : hits[1];
    EXPECT_EQ(post.path, "/event/online_time/");
    EXPECT_EQ(post.type, "application/json");
    const std::string t = std::to_string(T);
    // The segments are T to T+150 and T+300 to T+700: the 150 s away are in neither, and the open
    // segment is closed at the post time before it is sent.
    EXPECT_EQ(
        post.body,
        "{\"onlinedata\":{\"times\":[{\"start\":" + t + ",\"end\":" + std::to_string(T + 150) +
            "},{\"start\":" + std::to_string(T + 300) + ",\"end\":" + std::to_string(T + 700) +
            "}],\"app_name\":\"Trailscope\",\"phone_platform\":\"android\",\"uid\":\"" + DeviceId(data) +
            "\",\"uid_field\":\"adid\",\"version\":\"1.0.0\",\"created\":" + std::to_string(T + 700) + "}}");
    EXPECT_TRUE(cap.Contains("SendUrlPostOnlineTimeLog : " + std::to_string(T + 700)));
    // The list starts again with a segment that opens at the post time.
    ASSERT_EQ(m->_online_data.time_log_list.size(), 1u);
    EXPECT_EQ(m->_online_data.time_log_list[0].at("start"), T + 700);
    EXPECT_EQ(m->_online_data.online_time_log_index, 0);
    EXPECT_EQ(m->_online_data.OnlineTimeLogSendTime, T + 700);
    EXPECT_EQ(SaveData::Instance().OnlineTimeLog, m->_online_data);
}

TEST_F(ServicesTest, AttributionOperationsAndTheirParameters) {
    auto* m = Launch();
    SaveData::Instance().SetMoney(1234);
    GameManager::Instance().nowLevel = 7;
    platform::LogCapture cap;
    m->LogStartBattle();
    Advance(90);
    // The battle lasts 90.9 s in all, and "time" is expected as "90": the fraction is dropped, not
    // rounded up.
    now += std::chrono::milliseconds(900);
    m->LogMissionPassEvent(7, 3);
    m->LogRewardAd("fish can");
    m->LogMoneyChange(500, "结算单倍");
    m->LogItemChange("AK47", "商店购买");
    m->AdjustEvent("tok_x", {{"link", "a://b"}});
    EXPECT_EQ(m->levelTime, 0);
    EXPECT_TRUE(cap.Contains("商店购买AK47"));

    using P = std::vector<std::vector<std::string>>;
    // In the order of the calls above, with the launch first. Each entry but the launch starts
    // with the coin total, and every value is a string, numbers included.
    struct Want {
        std::string token;
        P params;
    } want[] = {
        {"tok_open", {}},
        {"tok_ss", {{"g_total_coin", "1234"}, {"id", "7"}}},
        {"tok_se", {{"g_total_coin", "1234"}, {"id", "7"}, {"time", "90"}, {"result", "3"}}},
        {"tok_ad", {{"g_total_coin", "1234"}, {"id", "fish can"}, {"type", "1"}}},
        {"tok_mc", {{"g_total_coin", "1234"}, {"id", "money"}, {"value", "500"}, {"type", "结算单倍"}}},
        {"tok_ic", {{"g_total_coin", "1234"}, {"id", "money"}, {"name", "AK47"}, {"type", "商店购买"}}},
        {"tok_x", {{"g_total_coin", "1234"}, {"link", "a://b"}}},
    };
    auto tracked = Tracked();
    // Must stop the test on a mismatch, because the loop indexes `want` by the tracked count.
    ASSERT_EQ(tracked.size(), std::size(want));
    for (size_t i = 0; i < tracked.size(); ++i) {
        EXPECT_EQ(tracked[i]["token"], want[i].token) << i;
        EXPECT_EQ(tracked[i]["params"].get<P>(), want[i].params) << want[i].token;
    }
}

TEST_F(ServicesTest, EventKeyWithoutTokenIsNotTrackedAndNamedOnceAsInformation) {
    // Only "open" has a token here, so the launch is still tracked while the other events find
    // none.
    ConfigManager::getInstance().loadText(
        R"({"libs":{"adjust":{"app_id":"a","events":{"open":"tok_open"}}}})", "t");
    auto* m = Launch();
    platform::LogCapture cap;
    m->LogRewardAd("x");
    m->LogStartBattle();
    m->LogStartBattle();
    EXPECT_EQ(Tracked().size(), 1u) << "only the launch";
    EXPECT_EQ(cap.Count(platform::LogLevel::Error), 0) << "a build without tokens is no fault";
    EXPECT_EQ(cap.Count(platform::LogLevel::Warning), 0);
    EXPECT_TRUE(cap.Contains("\"ad\" has no token"));
    int named = 0;
    // Contains() cannot tell one line from two, so the lines are counted: two battle starts must
    // name the key once.
    for (const auto& line : cap.Lines())
        named += line.text.find("\"stage_start\" has no token") != std::string::npos;
    EXPECT_EQ(named, 1) << "named once";
}

TEST_F(ServicesTest, ABattleStartedBeforeTheManagersFirstFrameIsTrackedWithItsToken) {
    // The command line's --battle presses play before any frame has run.
    auto* m = platform::GameObject::Create("LogServerManager")->AddComponent<LogServerManager>();
    platform::LogCapture cap;
    // Start has not run yet, so the token has to be found without anything Start sets up.
    m->LogStartBattle();
    platform::Engine::Instance().Frame(1.f / 60.f);  // Start: the launch
    EXPECT_EQ(cap.Count(platform::LogLevel::Error), 0);
    auto tracked = Tracked();
    ASSERT_EQ(tracked.size(), 2u);
    // The battle comes before the launch because entries keep the order of the calls, and the
    // launch is tracked only in the first frame.
    EXPECT_EQ(tracked[0]["token"], "tok_ss");
    EXPECT_EQ(tracked[1]["token"], "tok_open");
}
