/*
 * Sets up tests of the log server manager and of attribution events, with a real HTTP server on
 * the loopback interface and a game clock that moves only when the test says so. Requests arrive
 * on the server's own threads and are stored under a mutex, while the test thread drives engine
 * frames until what it waits for has happened. Setup resets the shared singletons and loads one
 * fixed configuration; teardown puts the process-wide clock back.
 */
#pragma once

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <functional>
#include <mutex>
#include <nlohmann/json.hpp>
#include <thread>
#include <vector>

#include "core/GameManager.h"
#include "data/ConfigManager.h"
#include "data/SaveData.h"
#include "data/SaveManager.h"
#include "platform/io/Paths.h"
#include "platform/log/Log.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/sdk/Attribution.h"
#include "platform/sdk/DeepLinkPlugin.h"
#include "services/DeploymentSettings.h"
#include "services/LogServerManager.h"
#include "support/LoopbackHttpServer.h"
#include "support/Nginx.h"
#include "support/TempDir.h"

namespace servicestest {

// The event server: records every request (method, path, content type, body).
struct EventServer : testsupport::LoopbackHttpServer {
    struct Hit {
        std::string method, path, type, body;
    };
    std::mutex mutex;
    std::vector<Hit> hits;
    // Both routes are registered before Start, so no request can find the server without its
    // handlers. httplib runs handlers on worker threads, hence the lock around the shared list.
    EventServer() {
        auto record = [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard lock(mutex);
            hits.push_back({req.method, req.path, req.get_header_value("Content-Type"), req.body});
            res.set_content("ok", "text/plain");
        };
        server.Post("/event/", record);
        server.Post("/event/online_time/", record);
        Start();
    }
    // The handlers use the mutex and the list, which are destroyed before the base class, so the
    // server has to stop here while both still exist.
    ~EventServer() { Stop(); }
    std::string Base() const { return "http://127.0.0.1:" + std::to_string(port) + "/event/"; }
    // Returns a copy taken under the lock, so a test can walk it while further requests come in.
    std::vector<Hit> Hits() {
        std::lock_guard lock(mutex);
        return hits;
    }
};

inline const char* kConfig =
    R"({"version":"1","package_name":"com.example.trailscope","libs":{"adjust":{"app_id":"a",
 "events":{"open":"tok_open","stage_start":"tok_ss","stage_end":"tok_se","ad":"tok_ad","money_change":"tok_mc",
 "item_change":"tok_ic","deeplink":"tok_dl"}}}})";

// A fresh data folder, a fresh record and configuration, a clock the test moves.
struct ServicesTest : ::testing::Test {
    testsupport::TempDir data;
    std::chrono::system_clock::time_point now =
        std::chrono::system_clock::time_point(std::chrono::seconds(1700000000));

    void SetUp() override {
        platform::Log::SetEnabled(true);
        platform::Engine::Instance().Reset();
        platform::Paths::SetPersistentDataPath(data.path());
        game::SaveManager::ResetForTests();
        game::SaveData::ResetInstance();
        game::SaveData::GetDefaultSaveData();
        game::ConfigManager::ResetInstance();
        game::ConfigManager::getInstance().loadText(kConfig, "test config");
        platform::DeepLinkPlugin::Reset();
        auto& s = game::DeploymentSettings::Instance();
        s.Clear();
        s.App_name = "Trailscope";
        // Reads `now` through the fixture on each call, so Advance takes effect at once without
        // installing the clock again.
        game::LogServerManager::clock = [this] { return now; };
    }
    void TearDown() override {
        platform::Engine::Instance().Reset();
        // The record's last change is saved a frame later: it lands before the folder goes.
        game::SaveManager::ResetForTests();
        // The clock is static and outlives the fixture; the one from SetUp would be left holding a
        // pointer to a destroyed test.
        game::LogServerManager::clock = [] { return std::chrono::system_clock::now(); };
        game::DeploymentSettings::Instance().Clear();
        platform::Log::SetEnabled(true);
    }
    void Advance(int seconds) { now += std::chrono::seconds(seconds); }
    int64_t Now() const {
        return std::chrono::duration_cast<std::chrono::seconds>(now.time_since_epoch()).count();
    }

    game::LogServerManager* Launch() {
        auto* go = platform::GameObject::Create("LogServerManager");
        auto* m = go->AddComponent<game::LogServerManager>();
        platform::Engine::Instance().Frame(1.f / 60.f);  // Start
        return m;
    }
    // The limit is real time, whatever Advance did to `now`. A frame runs before each check, and
    // the short sleep gives the server's threads time to answer.
    bool RunUntil(const std::function<bool()>& done, double maxSeconds = 10) {
        auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(maxSeconds);
        while (std::chrono::steady_clock::now() < end) {
            platform::Engine::Instance().Frame(1.f / 60.f);
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }
    // The attribution events written so far, one JSON object each.
    std::vector<nlohmann::json> Tracked() {
        std::vector<nlohmann::json> out;
        // A file not written yet reads as an empty string, which skips the loop and returns no
        // events.
        std::string text = testsupport::ReadFile(platform::Attribution::EventFile());
        size_t start = 0;
        while (start < text.size()) {
            size_t end = text.find('\n', start);
            out.push_back(nlohmann::json::parse(text.substr(start, end - start)));
            start = end + 1;
        }
        return out;
    }
};

}  // namespace servicestest
