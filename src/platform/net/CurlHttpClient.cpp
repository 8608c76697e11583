// The asynchronous client's transfers on the desktop: libcurl's multi interface on one worker
// thread.
#include "platform/net/HttpClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "platform/net/CurlGlobal.h"

namespace platform {

// Moves from Send through queued_ to the worker's table. curl holds pointers to the object, its
// error buffer, request body and headers, so it must stay at one address while easy is in use.
struct HttpClient::Pending {
    std::shared_ptr<HttpOperation> op;
    HttpRequest request;
    HttpResponse response;
    curl_slist* headers = nullptr;
    CURL* easy = nullptr;
    char error[CURL_ERROR_SIZE] = {};
    bool tooLong = false;  // the body passed request.maxBodyBytes
};

namespace {

// Keeps the body within the request's bound (or nothing of it); past the bound the transfer ends.
size_t AppendBody(char* data, size_t size, size_t count, void* user) {
    auto* p = static_cast<HttpClient::Pending*>(user);
    const size_t n = size * count;
    if (p->request.discardBody) return n;
    // The bound less what is held is the room left; min keeps the unsigned subtraction from
    // wrapping. With a bound of 1000 and 900 held, a block of 100 fits, and one of 150 is dropped
    // whole and ends the transfer.
    if (n > p->request.maxBodyBytes - std::min(p->request.maxBodyBytes, p->response.body.size())) {
        p->tooLong = true;
        return CURL_WRITEFUNC_ERROR;
    }
    p->response.body.append(data, n);
    return n;
}

void Configure(CURL* easy, HttpClient::Pending& p) {
    HttpRequest& req = p.request;
    curl_slist*& headers = p.headers;
    netdetail::SetCommonOptions(easy, req.url.c_str(), p.error);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &AppendBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &p);
    if (req.timeoutMs > 0) curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, req.timeoutMs);
    if (req.connectTimeoutMs > 0) curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, req.connectTimeoutMs);
    // Bodies go out exactly as built; no "Expect: 100-continue" round trip.
    headers = curl_slist_append(headers, "Expect:");
    for (const auto& [name, value] : req.headers) {
        std::string line = name + ": " + value;
        headers = curl_slist_append(headers, line.c_str());
    }
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
    if (req.method == "GET") {
        curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    } else if (req.method == "HEAD") {
        curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
    } else {
        // curl does not copy the body, so it must stay unchanged until the transfer ends. The
        // explicit size lets it contain zero bytes.
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, req.body.data());
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(req.body.size()));
        // POSTFIELDS already makes the request a POST; this replaces only the method's name, so a
        // PUT or DELETE also sends its body.
        if (req.method != "POST") curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, req.method.c_str());
    }
}

}  // namespace

HttpClient::HttpClient() {
    netdetail::EnsureCurlGlobal();
    multi_ = curl_multi_init();
    // The worker reads multi_ as soon as it runs, so the handle must exist before the thread
    // starts.
    worker_ = std::thread([this] { WorkerLoop(); });
}

HttpClient::~HttpClient() {
    Shutdown();
    if (multi_) curl_multi_cleanup(static_cast<CURLM*>(multi_));
}

std::shared_ptr<HttpOperation> HttpClient::Send(HttpRequest request,
                                                std::function<void(const HttpResponse&)> onComplete) {
    auto op = std::make_shared<HttpOperation>();
    // Set before the request is queued, as the worker may finish it before Send returns.
    if (onComplete) op->OnComplete(std::move(onComplete));
    auto pending = std::make_unique<Pending>();
    pending->op = op;
    pending->request = std::move(request);
    bool refused = false;
    {
        std::lock_guard lock(mutex_);
        // stop_ is read and the request queued under one lock, so nothing joins the queue after
        // Shutdown. A refused request is not counted, and its delivery does not lower inFlight_.
        refused = stop_;
        if (!refused) {
            ++inFlight_;
            queued_.push_back(std::move(pending));
        }
    }
    if (refused) {
        // The refusal reaches the caller the way every answer does (the dispatcher, or the
        // queue PumpCompletions empties when there is none), so no one waits on it forever.
        pending->response.error = "http client is shut down";
        Deliver([op, r = pending->response]() mutable { op->Complete(std::move(r)); });
        return op;
    }
    // Breaks curl_multi_poll, so the transfer need not wait out the 100 ms.
    curl_multi_wakeup(static_cast<CURLM*>(multi_));
    return op;
}

void HttpClient::Shutdown() {
    {
        std::lock_guard lock(mutex_);
        if (stop_) return;
        stop_ = true;
    }
    curl_multi_wakeup(static_cast<CURLM*>(multi_));
    if (worker_.joinable()) worker_.join();
}

// Only this thread touches the easy handles and the active table, so curl runs without the lock.
// Each round takes new requests, drives the transfers, delivers finished ones and then sleeps in
// poll.
void HttpClient::WorkerLoop() {
    auto* multi = static_cast<CURLM*>(multi_);
    std::unordered_map<CURL*, std::unique_ptr<Pending>> active;
    for (;;) {
        std::deque<std::unique_ptr<Pending>> fresh;
        {
            std::lock_guard lock(mutex_);
            if (stop_) break;
            fresh.swap(queued_);
        }
        for (auto& p : fresh) {
            p->easy = curl_easy_init();
            Configure(p->easy, *p);
            curl_multi_add_handle(multi, p->easy);
            active.emplace(p->easy, std::move(p));
        }
        int running = 0;
        curl_multi_perform(multi, &running);
        int left = 0;
        while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
            if (msg->msg != CURLMSG_DONE) continue;
            auto it = active.find(msg->easy_handle);
            if (it == active.end()) continue;
            std::unique_ptr<Pending> p = std::move(it->second);
            active.erase(it);
            // Checked first, since curl reports just a general write error here. Status 0 keeps
            // ok() false even if the server answered 200.
            if (p->tooLong) {
                p->response.status = 0;
                p->response.body = std::string();  // give the memory back now
                p->response.error = "the answer is longer than " + std::to_string(p->request.maxBodyBytes) +
                                    " bytes; refused";
            } else if (msg->data.result == CURLE_OK) {
                curl_easy_getinfo(p->easy, CURLINFO_RESPONSE_CODE, &p->response.status);
            } else {
                p->response.status = 0;
                p->response.error = p->error[0] ? p->error : curl_easy_strerror(msg->data.result);
            }
            // The easy handle leaves the multi handle before it is freed, and the header list goes
            // last because the handle refers to it. msg is no longer valid after this.
            curl_multi_remove_handle(multi, p->easy);
            curl_easy_cleanup(p->easy);
            curl_slist_free_all(p->headers);
            // The lock is released before Complete, so a callback may call Send or InFlight; the
            // count no longer includes its own request by then.
            Deliver([this, op = p->op, r = std::move(p->response)]() mutable {
                {
                    std::lock_guard lock(mutex_);
                    --inFlight_;
                }
                op->Complete(std::move(r));
            });
        }
        // Woken by Send and Shutdown; the short timeout bounds any start-up latency libcurl adds.
        curl_multi_poll(multi, nullptr, 0, 100, nullptr);
    }
    // Transfers cut off by Shutdown are freed without a delivery. Requests still in queued_ have
    // no curl handle yet.
    for (auto& [easy, p] : active) {
        curl_multi_remove_handle(multi, easy);
        curl_easy_cleanup(easy);
        curl_slist_free_all(p->headers);
    }
}

}  // namespace platform
