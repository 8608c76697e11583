// Blocking HTTP in the browser. There are no threads here: a worker's body runs on the main
// thread between frames. Its transfer is a fetch that ends the body for now (WorkerThread::Await);
// the body runs again once the answer is in, and the frames go on meanwhile. Only where the
// caller waits anyway (a Join) is it a synchronous XMLHttpRequest. Only the cross-promotion
// downloads use this client, once per archive. A synchronous request in a page cannot ask for an
// ArrayBuffer, so there the body arrives as a byte string (the x-user-defined character set maps
// each byte to one character).
#include <emscripten.h>
#include <emscripten/fetch.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>

#include "platform/net/BlockingHttp.h"
#include "platform/net/WorkerThread.h"
#include "platform/web/WebHttpCommon.h"

namespace platform {

namespace {

struct XhrAnswer {
    int ok = 0;  // an HTTP answer arrived
    int status = 0;
    double contentLength = -1;
    char* contentRange = nullptr;   // malloc'd by the JS side
    unsigned char* body = nullptr;  // malloc'd by the JS side
    double bodyBytes = 0;
    ~XhrAnswer() {
        std::free(contentRange);
        std::free(body);
    }
};

// method: "HEAD" or "GET"; rangeFrom < 0: no Range header. *ok stays 0 when no HTTP answer came
// (network error, or a cross-origin answer the browser keeps from the page).
// The body is JavaScript, kept out of the C++ formatter.
// clang-format off
EM_JS(void, ts_xhr, (const char* methodPtr, const char* urlPtr, double rangeFrom, int wantBody, int* ok, int* status,
                     double* contentLength, char** contentRange, unsigned char** body, double* bodyBytes),
      {
          HEAP32[ok >> 2] = 0;
          var xhr = new XMLHttpRequest();
          try {
              xhr.open(UTF8ToString(methodPtr), UTF8ToString(urlPtr), false);
              if (wantBody) xhr.overrideMimeType("text/plain; charset=x-user-defined");
              if (rangeFrom >= 0) xhr.setRequestHeader("Range", "bytes=" + rangeFrom + "-");
              xhr.send(null);
          } catch (e) {
              return;
          }
          if (xhr.status === 0) return;
          HEAP32[ok >> 2] = 1;
          HEAP32[status >> 2] = xhr.status;
          var len = xhr.getResponseHeader("Content-Length");
          HEAPF64[contentLength >> 3] = len === null || isNaN(Number(len)) ? -1 : Number(len);
          var range = xhr.getResponseHeader("Content-Range");
          if (range !== null) {
              var n = lengthBytesUTF8(range) + 1;
              var p = _malloc(n);
              stringToUTF8(range, p, n);
              HEAP32[contentRange >> 2] = p;
          }
          if (wantBody) {
              var text = xhr.responseText || "";
              var b = _malloc(text.length + 1);
              for (var i = 0; i < text.length; ++i) HEAPU8[b + i] = text.charCodeAt(i) & 0xff;
              HEAP32[body >> 2] = b;
              HEAPF64[bodyBytes >> 3] = text.length;
          }
      });
// clang-format on

// What a transfer brought, however it ran.
struct Answer {
    bool ok = false;  // an HTTP answer arrived
    long status = 0;
    int64_t contentLength = -1;
    std::string contentRange;  // empty: none
    std::string body;
};

std::shared_ptr<const Answer> CallNow(const char* method, const std::string& url, int64_t rangeFrom,
                                      bool wantBody) {
    XhrAnswer x;
    ts_xhr(method, url.c_str(), static_cast<double>(rangeFrom), wantBody ? 1 : 0, &x.ok, &x.status,
           &x.contentLength, &x.contentRange, &x.body, &x.bodyBytes);
    auto a = std::make_shared<Answer>();
    if (!x.ok) return a;
    a->ok = true;
    a->status = x.status;
    a->contentLength = x.contentLength < 0 ? -1 : static_cast<int64_t>(x.contentLength);
    if (x.contentRange) a->contentRange = x.contentRange;
    if (x.body) a->body.assign(reinterpret_cast<const char*>(x.body), static_cast<size_t>(x.bodyBytes));
    return a;
}

// A header's value from the answer's header block ("Name: value\r\n" lines); empty when absent.
std::string HeaderValue(std::string_view block, std::string_view name) {
    while (!block.empty()) {
        const size_t end = std::min(block.find('\n'), block.size());
        std::string_view line = block.substr(0, end);
        block.remove_prefix(std::min(end + 1, block.size()));
        const size_t colon = line.find(':');
        if (colon == std::string_view::npos || colon != name.size()) continue;
        bool same = true;
        for (size_t i = 0; i < colon && same; ++i)
            same = std::tolower(static_cast<unsigned char>(line[i])) == name[i];
        if (!same) continue;
        std::string_view v = line.substr(colon + 1);
        while (!v.empty() && v.front() == ' ') v.remove_prefix(1);
        while (!v.empty() && (v.back() == ' ' || v.back() == '\r')) v.remove_suffix(1);
        return std::string(v);
    }
    return {};
}

struct FetchJob {
    std::string range;  // "bytes=<from>-", or empty
    const char* headers[3] = {nullptr, nullptr, nullptr};
    std::function<void(WorkerThread::Result)> done;
};

void FetchEnded(emscripten_fetch_t* fetch) {
    std::unique_ptr<FetchJob> job(static_cast<FetchJob*>(fetch->userData));
    auto a = std::make_shared<Answer>();
    // status 0: no HTTP answer (network, CORS, a refused address); (unsigned short)-1: aborted.
    if (fetch->status != 0 && fetch->status != 0xFFFF) {
        a->ok = true;
        a->status = fetch->status;
        std::string block(emscripten_fetch_get_response_headers_length(fetch) + 1, '\0');
        emscripten_fetch_get_response_headers(fetch, block.data(), block.size());
        block.resize(std::strlen(block.c_str()));
        const std::string length = HeaderValue(block, "content-length");
        int64_t n = -1;
        auto [end, ec] = std::from_chars(length.data(), length.data() + length.size(), n);
        a->contentLength = ec == std::errc() && end == length.data() + length.size() && n >= 0 ? n : -1;
        a->contentRange = HeaderValue(block, "content-range");
        if (fetch->data && fetch->numBytes) a->body.assign(fetch->data, static_cast<size_t>(fetch->numBytes));
    }
    emscripten_fetch_close(fetch);
    job->done(std::move(a));
}

// The headless runner under node has no XMLHttpRequest for the fetch to use: there a transfer
// gets no answer, as the synchronous request gets none there.
// clang-format off
EM_JS(int, ts_can_fetch, (), { return typeof XMLHttpRequest !== "undefined" ? 1 : 0; });
// clang-format on

void StartFetch(const char* method, const std::string& url, int64_t rangeFrom,
                std::function<void(WorkerThread::Result)> done) {
    if (!ts_can_fetch()) return done(std::make_shared<Answer>());
    auto job = std::make_unique<FetchJob>();
    job->done = std::move(done);
    if (rangeFrom >= 0) {
        job->range = "bytes=" + std::to_string(rangeFrom) + "-";
        job->headers[0] = "Range";
        job->headers[1] = job->range.c_str();
    }
    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strcpy(attr.requestMethod, method);
    // Straight to the network: no copy of the answer in the browser's own store.
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY | EMSCRIPTEN_FETCH_REPLACE;
    attr.requestHeaders = job->headers;
    attr.onsuccess = &FetchEnded;
    attr.onerror = &FetchEnded;
    attr.userData = job.get();
    if (emscripten_fetch(&attr, url.c_str())) {
        job.release();  // FetchEnded takes it back
        return;
    }
    job->done(std::make_shared<Answer>());  // refused at once: no answer
}

// The answer to one transfer. In a queued worker body this returns only once the answer is in
// (the body runs again then); elsewhere it waits for it.
std::shared_ptr<const Answer> Call(const char* method, const std::string& url, int64_t rangeFrom,
                                   bool wantBody) {
    auto got = WorkerThread::Await([&](std::function<void(WorkerThread::Result)> done) {
        StartFetch(method, url, rangeFrom, std::move(done));
    });
    if (got) return std::static_pointer_cast<const Answer>(got);
    return CallNow(method, url, rangeFrom, wantBody);
}

bool Cancelled(const std::atomic<bool>* cancel) { return cancel && cancel->load(); }

}  // namespace

// The options' time limits are not given to the transfer (a synchronous request in a page cannot
// take them); the browser's own limits apply, as they always did here.
BlockingHttp::HeadResult BlockingHttp::Head(const std::string& url, const TransferOptions&,
                                            const std::atomic<bool>* cancel) {
    HeadResult r;
    if (!webnet::IsHttpUrl(url)) {
        r.error = "not an http(s) address: \"" + url + "\"";
        return r;
    }
    if (Cancelled(cancel)) {
        r.error = "cancelled";
        return r;
    }
    auto a = Call("HEAD", url, -1, false);
    if (!a->ok) {
        r.error = webnet::NoAnswerText(url);
        return r;
    }
    r.transferOk = true;
    r.status = a->status;
    r.contentLength = a->contentLength;
    return r;
}

BlockingHttp::GetResult BlockingHttp::Get(const std::string& url, int64_t rangeFrom, const TransferOptions&,
                                          const StartFn& onStart, const DataFn& onData,
                                          const std::atomic<bool>* cancel) {
    GetResult r;
    if (!webnet::IsHttpUrl(url)) {
        r.error = "not an http(s) address: \"" + url + "\"";
        return r;
    }
    if (Cancelled(cancel)) {
        r.aborted = true;
        r.error = "cancelled";
        return r;
    }
    auto a = Call("GET", url, rangeFrom, true);
    if (!a->ok) {
        r.error = webnet::NoAnswerText(url);
        return r;
    }
    r.status = a->status;
    const ResponseStart rs = ReadStart(a->status, a->contentLength, a->contentRange);
    if (onStart && !onStart(rs)) {
        r.aborted = true;
        return r;
    }
    // Handed on in blocks, as the desktop's transfer hands them as they arrive.
    constexpr size_t kBlock = 64 * 1024;
    const size_t total = a->body.size();
    for (size_t at = 0; at < total; at += kBlock) {
        if (Cancelled(cancel)) {
            r.aborted = true;
            r.error = "cancelled";
            return r;
        }
        const size_t n = std::min(kBlock, total - at);
        if (onData && !onData(std::string_view(a->body).substr(at, n))) {
            r.aborted = true;
            return r;
        }
    }
    r.transferOk = true;
    return r;
}

}  // namespace platform
