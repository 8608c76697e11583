// The asynchronous HTTP client in the browser: emscripten's fetch (an XMLHttpRequest underneath).
// The browser runs the transfer and calls back between frames; the completion then goes through
// the same dispatcher as on the desktop, so routines see the answer on the main thread, in the
// frame after it arrived.
#include <emscripten.h>
#include <emscripten/fetch.h>

#include <algorithm>
#include <cstring>

#include "platform/net/HttpClient.h"
#include "platform/web/WebHttpCommon.h"

namespace platform {

struct HttpClient::Pending {
    HttpClient* client = nullptr;  // null once the client is gone: the answer is dropped
    std::shared_ptr<HttpOperation> op;
    HttpRequest request;
    std::vector<std::string> headerText;  // the header names and values the fetch points into
    std::vector<const char*> headerPtrs;
    double startedMs = 0;

    // Called from the fetch callbacks (between frames): hands the answer to the dispatcher.
    // Nested in the client, so it may reach the client's queue.
    static void Complete(Pending* p, HttpResponse response);
};

namespace {

HttpResponse Answer(emscripten_fetch_t* fetch, const HttpClient::Pending& p, bool success) {
    HttpResponse r;
    // status 0: no HTTP answer (network, CORS, a refused address); (unsigned short)-1: aborted.
    const long status = fetch->status == 0xFFFF ? 0 : fetch->status;
    if (status == 0) {
        const double took = emscripten_get_now() - p.startedMs;
        if (p.request.timeoutMs > 0 && took + 50 >= static_cast<double>(p.request.timeoutMs))
            r.error = "timed out after " + std::to_string(p.request.timeoutMs) + " ms";
        else
            r.error = webnet::NoAnswerText(p.request.url);
        return r;
    }
    (void)success;
    r.status = status;
    if (p.request.discardBody) return r;
    const uint64_t n = fetch->numBytes;
    if (n > p.request.maxBodyBytes) {
        r.status = 0;
        r.error = "the answer is longer than " + std::to_string(p.request.maxBodyBytes) + " bytes; refused";
        return r;
    }
    if (fetch->data && n) r.body.assign(fetch->data, static_cast<size_t>(n));
    return r;
}

void Finish(emscripten_fetch_t* fetch, bool success) {
    auto* p = static_cast<HttpClient::Pending*>(fetch->userData);
    HttpResponse r = Answer(fetch, *p, success);
    emscripten_fetch_close(fetch);
    if (!p->client) {
        delete p;  // its client is gone; nobody waits for the answer
        return;
    }
    HttpClient::Pending::Complete(p, std::move(r));
}

void OnSuccess(emscripten_fetch_t* fetch) { Finish(fetch, true); }
void OnError(emscripten_fetch_t* fetch) { Finish(fetch, false); }

}  // namespace

HttpClient::HttpClient() { (void)multi_; }  // no curl handle: the browser runs the transfers

HttpClient::~HttpClient() {
    Shutdown();
    // The browser may still answer a transfer; the answer finds no client and is dropped.
    for (auto& p : queued_) p.release()->client = nullptr;
    queued_.clear();
}

std::shared_ptr<HttpOperation> HttpClient::Send(HttpRequest request,
                                                std::function<void(const HttpResponse&)> onComplete) {
    auto op = std::make_shared<HttpOperation>();
    if (onComplete) op->OnComplete(std::move(onComplete));
    auto refuse = [&](std::string why) {
        HttpResponse r;
        r.error = std::move(why);
        {
            std::lock_guard lock(mutex_);
            ++inFlight_;
        }
        Deliver([this, op, r = std::move(r)]() mutable {
            {
                std::lock_guard lock(mutex_);
                --inFlight_;
            }
            op->Complete(std::move(r));
        });
        return op;
    };
    if (stop_) return refuse("http client is shut down");
    // Addresses often come from servers we do not control: http and https only.
    if (!webnet::IsHttpUrl(request.url)) return refuse("not an http(s) address: \"" + request.url + "\"");
    std::string method = request.method.empty() ? "GET" : request.method;
    if (method.size() >= sizeof(emscripten_fetch_attr_t{}.requestMethod))
        return refuse("bad method " + method);

    auto pending = std::make_unique<Pending>();
    Pending* p = pending.get();
    p->client = this;
    p->op = op;
    p->request = std::move(request);
    for (const auto& [name, value] : p->request.headers) {
        p->headerText.push_back(name);
        p->headerText.push_back(value);
    }
    for (const auto& s : p->headerText) p->headerPtrs.push_back(s.c_str());
    p->headerPtrs.push_back(nullptr);

    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strcpy(attr.requestMethod, method.c_str());
    // Straight to the network: no copy of the answer in the browser's own store.
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY | EMSCRIPTEN_FETCH_REPLACE;
    attr.timeoutMSecs = p->request.timeoutMs > 0 ? static_cast<unsigned long>(p->request.timeoutMs) : 0;
    attr.requestHeaders = p->headerPtrs.data();
    if (method != "GET" && method != "HEAD") {
        attr.requestData = p->request.body.data();
        attr.requestDataSize = p->request.body.size();
    }
    attr.userData = p;
    attr.onsuccess = &OnSuccess;
    attr.onerror = &OnError;
    {
        std::lock_guard lock(mutex_);
        ++inFlight_;
        queued_.push_back(std::move(pending));
    }
    p->startedMs = emscripten_get_now();
    if (!emscripten_fetch(&attr, p->request.url.c_str())) {
        HttpResponse r;
        r.error = "the browser refused the request to " + p->request.url;
        Pending::Complete(p, std::move(r));
    }
    return op;
}

void HttpClient::Pending::Complete(Pending* p, HttpResponse response) {
    HttpClient* c = p->client;
    std::unique_ptr<Pending> owned;
    {
        std::lock_guard lock(c->mutex_);
        auto it =
            std::find_if(c->queued_.begin(), c->queued_.end(), [p](const auto& q) { return q.get() == p; });
        if (it != c->queued_.end()) {
            owned = std::move(*it);
            c->queued_.erase(it);
        }
        if (c->stop_) {
            if (c->inFlight_ > 0) --c->inFlight_;
            return;  // a shut-down client drops its transfers
        }
    }
    c->Deliver([c, op = owned ? owned->op : nullptr, r = std::move(response)]() mutable {
        {
            std::lock_guard lock(c->mutex_);
            --c->inFlight_;
        }
        if (op) op->Complete(std::move(r));
    });
}

void HttpClient::Shutdown() {
    std::lock_guard lock(mutex_);
    stop_ = true;
}

void HttpClient::WorkerLoop() {}  // the browser runs the transfers

}  // namespace platform
