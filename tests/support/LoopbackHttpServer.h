#pragma once
// Test helper: an in-process HTTP server on a free loopback port, served from its own thread.
// Register the routes on `server`, then call Start(). A server whose handlers use its own members
// calls Stop() in its destructor, before those members go.
#include <httplib.h>

#include <chrono>
#include <thread>

namespace testsupport {

struct LoopbackHttpServer {
    httplib::Server server;
    int port = 0;
    std::thread thread;

    LoopbackHttpServer() { server.set_keep_alive_max_count(1); }
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;
    ~LoopbackHttpServer() { Stop(); }
    void Stop() {
        server.stop();
        if (thread.joinable()) thread.join();
    }
    void Start() {
        port = server.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server.listen_after_bind(); });
        for (int i = 0; i < 400 && !server.is_running(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
};

}  // namespace testsupport
