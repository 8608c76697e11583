#include <gtest/gtest.h>

#include <algorithm>

#include "crosspromo/CrossDownManager.h"
#include "crosspromo/CrossSaveData.h"
#include "support/ServicesFixture.h"

using namespace game;
using servicestest::ServicesTest;

namespace {

// A loopback port that takes connections into its backlog and never answers them.
struct BlackHole {
    int fd = -1;
    int port = 0;
    BlackHole() {
        fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        listen(fd, 64);
        socklen_t len = sizeof a;
        getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
        port = ntohs(a.sin_port);
    }
    ~BlackHole() { close(fd); }
};

}  // namespace

// A minute of frames paced to the wall clock with the event server silent and the
// cross-promotion list failing (and retrying): the network must never hold a frame up.
TEST_F(ServicesTest, NoFrameWaitsOnTheNetworkDuringAHeadlessMinute) {
    BlackHole silent;
    auto& s = DeploymentSettings::Instance();
    s.event_server = "http://127.0.0.1:" + std::to_string(silent.port) + "/event/";
    s.cross_server = "http://127.0.0.1:" + std::to_string(testsupport::FreeLoopbackPort());
    s.package_name = "com.example.trailscope";
    CrossSaveData::Reset();
    // A segment old enough that the first minute update also posts the online-time log.
    LogServerManager::clock = [] { return std::chrono::system_clock::now(); };
    auto& log = SaveData::Instance().OnlineTimeLog;
    log.OnlineTimeLogSendTime = 1000;
    log.online_time_log_index = 0;
    log.time_log_list = {{{"start", 1000}, {"end", 1010}}};

    platform::LogCapture cap;
    platform::GameObject::Create("LogServerManager")->AddComponent<LogServerManager>();
    platform::GameObject::Create("CrossDownManager")->AddComponent<CrossDownManager>();

    using clock = std::chrono::steady_clock;
    const auto frame = std::chrono::microseconds(16667);
    auto next = clock::now();
    double longest = 0, total = 0;
    int longestFrame = -1;
    const int frames = 65 * 60;  // a minute, plus the first online-time update at 60 s
    for (int i = 0; i < frames; ++i) {
        auto t0 = clock::now();
        platform::Engine::Instance().Frame(1.f / 60.f);
        double ms = std::chrono::duration<double, std::milli>(clock::now() - t0).count();
        if (ms > longest) {
            longest = ms;
            longestFrame = i;
        }
        total += ms;
        next += frame;
        std::this_thread::sleep_until(next);
    }
    size_t attempts = 0;
    for (auto& l : cap.Lines()) attempts += l.text.rfind("请求错误,等待之后重新请求", 0) == 0;
    std::printf("frame time over %d frames: longest %.3f ms (frame %d), mean %.4f ms; list attempts %zu\n",
                frames, longest, longestFrame, total / frames, attempts);
    RecordProperty("longest_frame_ms", std::to_string(longest));
    EXPECT_GE(attempts, 10u) << "the list request kept retrying";
    EXPECT_TRUE(cap.Contains("SendUrlPostOnlineTimeLog")) << "the online-time post went out too";
    EXPECT_TRUE(cap.Contains("Status Code: 0")) << "the silent event server's request timed out meanwhile";
    // A frame that waited on a connection or a 30 s timeout would take seconds.
    EXPECT_LT(longest, 1000.0);
    platform::Engine::Instance().Reset();
    CrossSaveData::Reset();
}
