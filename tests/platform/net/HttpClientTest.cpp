/*
 * Drives an asynchronous HTTP client against servers running inside the test process. A request is
 * carried out on a worker, but its completion waits until the owner pumps the client or, once a
 * dispatcher is set, until the function handed to that dispatcher is run. An operation therefore
 * becomes done on the thread that runs its completion, not at the moment the answer arrives. The
 * tests cover both delivery routes, and then shutdown, failed requests, parallel requests and
 * limits on the body size.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <thread>

#include "platform/net/HttpClient.h"
#include "support/LoopbackHttpServer.h"
#include "support/Nginx.h"

using namespace platform;

namespace {

// Pumps the client's completion queue like a frame loop would, until `op` is done (bounded).
bool PumpUntilDone(HttpClient& client, const HttpOperation& op, int maxMs = 10000) {
    // The default allows 10000 / 5 = 2000 rounds of 5 ms. Time spent pumping is not counted, so
    // the real limit is slightly longer.
    for (int i = 0; i < maxMs / 5 && !op.isDone(); ++i) {
        client.PumpCompletions();
        if (!op.isDone()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return op.isDone();
}

// Serves on its own thread for as long as the object lives. Tests add their routes after
// construction, so a route has to be in place before the first request for it is sent.
struct LoopbackServer {
    httplib::Server server;
    int port = 0;
    std::thread thread;
    LoopbackServer() {
        // Binding on the constructing thread makes the port known before the listener starts, so
        // Url is usable as soon as the constructor returns.
        port = server.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server.listen_after_bind(); });
        // Waits at most 400 x 5 ms = 2 s for the server to report that it is running.
        for (int i = 0; i < 400 && !server.is_running(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ~LoopbackServer() {
        // Has to come before the join, because the thread stays in listen_after_bind until the
        // server is stopped.
        server.stop();
        thread.join();
    }
    std::string Url(const std::string& p) const { return "http://127.0.0.1:" + std::to_string(port) + p; }
};

HttpRequest GetReq(std::string url) {
    HttpRequest r;
    r.url = std::move(url);
    return r;
}

}  // namespace

TEST(HttpClient, PostsExactBodyAndDeliversOnlyWhenPumped) {
    LoopbackServer s;
    std::string gotBody, gotType, gotMethod;
    s.server.Post("/event/", [&](const httplib::Request& req, httplib::Response& res) {
        gotMethod = req.method;
        gotBody = req.body;
        gotType = req.get_header_value("Content-Type");
        res.status = 201;
        res.set_content("fine", "text/plain");
    });
    HttpClient client;
    // The escaped bytes form one UTF-8 character, so a client that re-encoded the text would fail
    // the body comparison below.
    const std::string body = "{\"event\":{\"name\":\"\xE5\x90\xAF\"}}";
    HttpRequest req;
    req.method = "POST";
    req.url = s.Url("/event/");
    req.headers = {{"Content-Type", "application/json"}};
    req.body = body;
    std::thread::id completedOn;
    auto op = client.Send(req, [&](const HttpResponse&) { completedOn = std::this_thread::get_id(); });
    // The answer arrives on the worker; nothing completes until the main thread pumps.
    for (int i = 0; i < 200 && client.InFlight() == 1 && gotBody.empty(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // By now the handler has normally stored the body. The pause lets the answer travel back, so
    // an operation that is still not done shows that it waits for the pump, not for the network.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(op->isDone());
    ASSERT_TRUE(PumpUntilDone(client, *op));
    EXPECT_EQ(completedOn, std::this_thread::get_id());
    EXPECT_EQ(op->response().status, 201);
    EXPECT_EQ(op->response().body, "fine");
    EXPECT_EQ(gotMethod, "POST");
    EXPECT_EQ(gotType, "application/json");
    EXPECT_EQ(gotBody, body);
    EXPECT_EQ(client.InFlight(), 0u);
}

TEST(HttpClient, DispatcherReceivesCompletions) {
    LoopbackServer s;
    s.server.Get("/x", [](const httplib::Request&, httplib::Response& res) { res.status = 404; });
    HttpClient client;
    // The dispatcher is called from the client's worker while this thread polls the list, so both
    // sides take the mutex.
    std::mutex m;
    std::vector<std::function<void()>> posted;
    client.SetDispatcher([&](std::function<void()> fn) {
        std::lock_guard lock(m);
        posted.push_back(std::move(fn));
    });
    auto op = client.Send(GetReq(s.Url("/x")));
    for (int i = 0; i < 1000; ++i) {
        {
            std::lock_guard lock(m);
            if (!posted.empty()) break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Stays locked while the completion runs below. That completion must not reach the dispatcher
    // again on this thread, since a std::mutex cannot be locked twice by its holder.
    std::lock_guard lock(m);
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_FALSE(op->isDone());
    posted[0]();
    EXPECT_TRUE(op->isDone());
    EXPECT_EQ(op->response().status, 404);
}

TEST(HttpClient, ARequestAfterShutdownIsRefusedThroughTheDispatcher) {
    HttpClient client;
    std::vector<std::function<void()>> posted;
    // No mutex and no waiting here: the refusal has to be posted on this thread before Send
    // returns, which the size check right after Send relies on.
    client.SetDispatcher([&](std::function<void()> fn) { posted.push_back(std::move(fn)); });
    client.Shutdown();
    auto op = client.Send(GetReq("http://127.0.0.1:1/late"));
    ASSERT_EQ(posted.size(), 1u);  // not left in a queue no frame empties once a dispatcher is set
    posted[0]();
    ASSERT_TRUE(op->isDone());
    EXPECT_EQ(op->response().status, 0);
    EXPECT_EQ(op->response().error, "http client is shut down");
}

TEST(HttpClient, FailuresCompleteWithStatusZeroAndAReason) {
    HttpClient client;
    struct Case {
        std::string url;
    } cases[] = {
        {"http://127.0.0.1:" + std::to_string(testsupport::FreeLoopbackPort()) +
         "/closed"},               // nothing listens
        {"file:///etc/hostname"},  // not http
        {"not a url"},
    };
    for (const auto& c : cases) {
        auto op = client.Send(GetReq(c.url));
        ASSERT_TRUE(PumpUntilDone(client, *op)) << c.url;
        // Status 0 means there is no usable HTTP answer. An error answer from a server keeps its
        // own status, like the 404 in the dispatcher test.
        EXPECT_EQ(op->response().status, 0) << c.url;
        EXPECT_FALSE(op->response().error.empty()) << c.url;
        EXPECT_TRUE(op->response().body.empty()) << c.url;
    }
}

TEST(HttpClient, ManyRequestsInFlightAtOnce) {
    // Each handler holds its answer until all eight requests are in the server at once (or 5 s
    // pass): a client that sent them one after another would never get there.
    LoopbackServer s;
    std::mutex m;
    std::condition_variable cv;
    int inside = 0, most = 0;
    s.server.Get("/slow", [&](const httplib::Request& req, httplib::Response& res) {
        std::unique_lock lock(m);
        // Records the highest number of handlers that were inside together.
        most = std::max(most, ++inside);
        cv.notify_all();
        // Tests the peak and not the current count: the peak never falls, so a handler that wakes
        // after others have left still sees 8 and goes on. Each waiting handler occupies a server
        // thread, so the server needs at least eight of them.
        cv.wait_for(lock, std::chrono::seconds(5), [&] { return most >= 8; });
        --inside;
        res.set_content(req.get_param_value("n"), "text/plain");
    });
    HttpClient client;
    std::vector<std::shared_ptr<HttpOperation>> ops;
    for (int i = 0; i < 8; ++i) ops.push_back(client.Send(GetReq(s.Url("/slow?n=" + std::to_string(i)))));
    for (int i = 0; i < 8; ++i) {
        // Pumping for one operation can complete others as well, so later rounds may return at
        // once. The echoed number ties each answer to its own request.
        ASSERT_TRUE(PumpUntilDone(client, *ops[i]));
        EXPECT_EQ(ops[i]->response().body, std::to_string(i));
    }
    EXPECT_EQ(most, 8) << "requests were not in flight together";
}

// Answer bodies stay within what the request allows, whatever the server sends: an endless
// answer ends as soon as it passes the bound, and a discarded one is read without being kept.
TEST(HttpClient, AnswerBodiesAreBoundedOrDiscarded) {
    testsupport::LoopbackHttpServer s;
    const std::string block(64 * 1024, 'x');
    s.server.Get("/endless", [&](const httplib::Request&, httplib::Response& res) {
        // The provider never marks the sink as done, so the answer has no end of its own. Four
        // blocks of 64 KiB exactly fill the 256 KiB bound, and the fifth passes it.
        res.set_chunked_content_provider("text/plain", [&](size_t, httplib::DataSink& sink) {
            return sink.write(block.data(), block.size());
        });
    });
    s.server.Get("/sized", [&](const httplib::Request& req, httplib::Response& res) {
        res.set_content(std::string(std::stoul(req.get_param_value("n")), 'y'), "text/plain");
    });
    s.Start();
    const std::string base = "http://127.0.0.1:" + std::to_string(s.port);
    // The bound is inclusive: 100000 bytes pass a limit of 100000 and 100001 do not. An answer
    // over the limit yields status 0 and an empty body, not a shortened one. For a discarded body
    // the limit does not apply: 3000000 bytes against 1000 still end with 200.
    struct Case {
        const char* what;
        std::string path;
        size_t maxBodyBytes;
        bool discard;
        long status;
        size_t bodySize;
    } cases[] = {
        {"an endless answer ends at the bound", "/endless", 256 * 1024, false, 0, 0},
        {"a body just within the bound is kept whole", "/sized?n=100000", 100000, false, 200, 100000},
        {"one byte past the bound is refused", "/sized?n=100001", 100000, false, 0, 0},
        {"a discarded body is read and not kept", "/sized?n=3000000", 1000, true, 200, 0},
    };
    HttpClient client;
    for (const auto& c : cases) {
        HttpRequest req = GetReq(base + c.path);
        req.maxBodyBytes = c.maxBodyBytes;
        req.discardBody = c.discard;
        req.timeoutMs = 5000;  // an unbounded client would run an endless answer up to here
        const auto start = std::chrono::steady_clock::now();
        auto op = client.Send(req);
        ASSERT_TRUE(PumpUntilDone(client, *op)) << c.what;
        EXPECT_EQ(op->response().status, c.status) << c.what << ": " << op->response().error;
        EXPECT_EQ(op->response().body.size(), c.bodySize) << c.what;
        if (c.status == 0) {
            EXPECT_NE(op->response().error.find("longer than " + std::to_string(c.maxBodyBytes) + " bytes"),
                      std::string::npos)
                << c.what << ": " << op->response().error;
            // Three seconds is well under the 5 s timeout, so a request that ended only by timing
            // out would fail here.
            EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3)) << c.what;
        }
    }
}
