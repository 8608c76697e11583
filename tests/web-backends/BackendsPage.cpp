// A page that checks the browser build's backends against a real browser and server: HTTP
// through fetch, the synchronous ranged download, the cipher and sound decoder in wasm, and the
// stored data folder across page loads. Each check prints "CHECK <name> ok" or
// "CHECK <name> FAIL <what>"; the driver (check.mjs) loads the page twice on one profile.
#include <emscripten.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/io/Aes256Ecb.h"
#include "platform/io/Sha256.h"
#include "platform/net/BlockingHttp.h"
#include "platform/net/HttpClient.h"
#include "platform/net/WorkerThread.h"
#include "platform/scene/Engine.h"
#include "platform/web/WebStore.h"

using namespace platform;

namespace {

std::string base;  // the server, from the page's first argument
int stage = 0;
HttpClient* client = nullptr;
struct Pending {
    std::string name;
    std::shared_ptr<HttpOperation> op;
    std::function<std::string(const HttpResponse&)> check;  // empty: ok
};
std::vector<Pending> pending;

void Report(const std::string& name, const std::string& failure) {
    std::cout << "CHECK " << name << (failure.empty() ? " ok" : " FAIL " + failure) << std::endl;
}

void Send(std::string name, HttpRequest req, std::function<std::string(const HttpResponse&)> check) {
    pending.push_back({std::move(name), client->Send(std::move(req)), std::move(check)});
}

std::string Expect(bool ok, const std::string& what) { return ok ? "" : what; }

void StartHttp() {
    client = new HttpClient();  // no dispatcher: completions are pumped below
    HttpRequest get;
    get.url = base + "/hello.txt";
    Send("get", get, [](const HttpResponse& r) {
        return Expect(r.status == 200 && r.body == "hello from the server",
                      "status " + std::to_string(r.status));
    });
    HttpRequest missing;
    missing.url = base + "/missing";
    Send("status-kept", missing, [](const HttpResponse& r) {
        return Expect(r.status == 404 && r.body == "not found", "status " + std::to_string(r.status));
    });
    HttpRequest file;
    file.url = "file:///etc/passwd";
    Send("http-only", file, [](const HttpResponse& r) {
        return Expect(r.status == 0 && r.error.find("not an http(s) address") != std::string::npos, r.error);
    });
    HttpRequest post;
    post.method = "POST";
    post.url = base + "/echo";
    post.body = "{\"x\":1}";
    post.headers = {{"Content-Type", "application/json"}, {"X-Probe", "7"}};
    Send("post-headers", post, [](const HttpResponse& r) {
        return Expect(r.status == 200 && r.body == "echo 7 application/json {\"x\":1}", r.body);
    });
    HttpRequest big;
    big.url = base + "/big.bin";
    big.maxBodyBytes = 100;
    Send("body-limit", big, [](const HttpResponse& r) {
        return Expect(r.status == 0 && r.body.empty() && r.error.find("longer than 100") != std::string::npos,
                      r.error);
    });
    HttpRequest slow;
    slow.url = base + "/slow";
    slow.timeoutMs = 300;
    Send("timeout", slow, [](const HttpResponse& r) {
        return Expect(r.status == 0 && r.error.find("timed out") != std::string::npos, r.error);
    });
    HttpRequest head;
    head.method = "HEAD";
    head.url = base + "/hello.txt";
    Send("head", head,
         [](const HttpResponse& r) { return Expect(r.status == 200 && r.body.empty(), r.body); });
}

// /big.bin from `from` on, into `got`; true when the bytes are the server's.
BlockingHttp::GetResult GetBig(int64_t from, BlockingHttp::ResponseStart& start, std::string& got) {
    return BlockingHttp::Get(
        base + "/big.bin", from, {},
        [&](const BlockingHttp::ResponseStart& s) {
            start = s;
            return true;
        },
        [&](std::string_view d) {
            got.append(d);
            return true;
        });
}
bool BigBytes(const std::string& got, size_t from) {
    bool same = got.size() == 200000 - from;
    for (size_t i = 0; same && i < got.size(); ++i)
        same = static_cast<unsigned char>(got[i]) == ((i + from) * 7) % 256;
    return same;
}

void BlockingChecks() {
    auto h = BlockingHttp::Head(base + "/big.bin", {});
    Report("blocking-head", Expect(h.transferOk && h.status == 200 && h.contentLength == 200000, h.error));
    std::string got;
    BlockingHttp::ResponseStart start;
    auto g = GetBig(1000, start, got);
    Report("blocking-range",
           Expect(g.transferOk && g.status == 206 && start.rangeStart == 1000 && start.rangeTotal == 200000 &&
                      BigBytes(got, 1000),
                  "status " + std::to_string(g.status) + ", " + std::to_string(got.size()) + " bytes"));
    size_t seen = 0;
    auto stopped = BlockingHttp::Get(base + "/big.bin", -1, {}, nullptr, [&](std::string_view d) {
        seen += d.size();
        return false;
    });
    Report("blocking-abort", Expect(stopped.aborted && !stopped.transferOk && seen > 0, "not aborted"));
    auto none = BlockingHttp::Get("http://127.0.0.1:1/x", -1, {}, nullptr, nullptr);
    Report("blocking-no-answer",
           Expect(!none.transferOk && !none.error.empty(), "a transfer to a closed port succeeded"));
}

// A download as the game runs it, in a worker body: the frames must go on while the answers
// travel (the body ends at each transfer and runs again when its answer is in).
struct WorkerDownload {
    int runs = 0;
    bool finished = false;
    BlockingHttp::HeadResult head;
    BlockingHttp::GetResult get;
    BlockingHttp::ResponseStart start;
    std::string got;
    std::unique_ptr<WorkerThread> worker;

    void Start() {
        worker = std::make_unique<WorkerThread>("download", [this](StopToken) {
            ++runs;
            got.clear();  // what a body does before its last wait must bear doing again
            head = BlockingHttp::Head(base + "/big.bin", {});
            get = GetBig(150000, start, got);
            finished = true;
        });
    }
    std::string Check(int wantRuns) const {
        return Expect(head.transferOk && head.contentLength == 200000 && get.transferOk &&
                          get.status == 206 && start.rangeStart == 150000 && start.rangeTotal == 200000 &&
                          BigBytes(got, 150000) && runs == wantRuns,
                      "head " + std::to_string(head.status) + ", get " + std::to_string(get.status) + ", " +
                          std::to_string(got.size()) + " bytes, " + std::to_string(runs) + " runs");
    }
};
WorkerDownload download;
int downloadFrames = 0;

// A worker whose transfer is under way when it is joined: Join waits, so the body finishes then.
void JoinCheck() {
    WorkerDownload joined;
    joined.Start();
    WorkerThread::RunPending();  // the body starts its HEAD and ends for now
    const bool waited = !joined.finished;
    joined.worker->Join();
    // The second run is Join's: its transfers block, the first run's fetch is left unanswered.
    Report("worker-join", waited ? joined.Check(2) : "the body finished in its first run");
}

void LocalChecks() {
    // The desktop's cipher bytes (openssl enc -aes-256-ecb -K 6b...6b of "hello save", hashed).
    const std::string key(32, 'k');
    auto c = Aes256Ecb::Encrypt("hello save", key);
    Report("aes",
           Expect(c && Sha256Hex(*c) == "b240e615d5b413b33e3fa003db303016c8c08effc32c7b37fec3bc2acef1fb52" &&
                      Aes256Ecb::Decrypt(*c, key) == std::string("hello save"),
                  "cipher differs from the desktop's"));
    std::string error;
    auto clip = AudioClip::LoadFile("/assets/FINISH.ogg", &error);
    Report("ogg", Expect(clip && clip->channels() >= 1 &&
                             static_cast<int64_t>(clip->pcm().size()) == clip->samples() * clip->channels() &&
                             clip->samples() > 0,
                         error));
}

void Frame() {
    switch (stage) {
        case 0: {
            if (!web::WebStore::Loaded()) return;
            Report("store-load", web::WebStore::LoadError());
            // The count of page loads so far, kept in the store: written as the game writes its
            // save (a temporary file renamed over the old one).
            int loads = 0;
            std::ifstream("/data/Data/count") >> loads;
            std::cout << "LOADS " << loads << std::endl;
            std::filesystem::create_directories("/data/Data");
            std::ofstream("/data/Data/count.tmp") << (loads + 1);
            std::filesystem::rename("/data/Data/count.tmp", "/data/Data/count");
            StartHttp();
            LocalChecks();
            stage = 1;
            return;
        }
        case 1:
            web::WebStore::Tick();
            client->PumpCompletions();
            for (auto& p : pending)
                if (!p.op->isDone()) return;
            for (auto& p : pending) Report(p.name, p.check(p.op->response()));
            BlockingChecks();
            JoinCheck();
            download.Start();
            stage = 2;
            return;
        case 2:
            // Once a frame, as the engine runs it; a frame that waited on the network would hold
            // here and the body would finish in its first run.
            WorkerThread::RunPending();
            ++downloadFrames;
            if (!download.finished && downloadFrames < 600) return;
            Report("worker-download", download.finished ? download.Check(3) : "not finished in 600 frames");
            stage = 3;
            return;
        case 3:
            web::WebStore::Tick();
            if (!web::WebStore::Idle()) return;
            Report("store-sync", web::WebStore::LastSyncError());
            std::cout << "CHECKS_DONE" << std::endl;
            stage = 4;
            emscripten_cancel_main_loop();
            return;
        default:
            return;
    }
}

}  // namespace

// The page has no engine; the client's default dispatcher is never used here.
namespace platform {
Engine& Engine::Instance() { std::abort(); }
void Engine::PostToMainThread(std::function<void()>) {}
}  // namespace platform

int main(int argc, char** argv) {
    base = argc > 1 ? argv[1] : "";
    web::WebStore::Load("/data");
    emscripten_set_main_loop(Frame, 0, 1);
}
