// Blocking HTTP in the browser. There are no threads here: a worker's body runs on the main
// thread between frames, so a "blocking" transfer is a synchronous XMLHttpRequest, and the frame
// waits for it. Only the cross-promotion downloads use this client, once per archive. The body
// arrives as a byte string (the x-user-defined character set maps each byte to one character),
// since a synchronous request in a page cannot ask for an ArrayBuffer.
#include <emscripten.h>

#include <algorithm>
#include <cstdlib>
#include <string_view>

#include "platform/net/BlockingHttp.h"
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

bool Call(const char* method, const std::string& url, int64_t rangeFrom, bool wantBody, XhrAnswer& a) {
    ts_xhr(method, url.c_str(), static_cast<double>(rangeFrom), wantBody ? 1 : 0, &a.ok, &a.status,
           &a.contentLength, &a.contentRange, &a.body, &a.bodyBytes);
    return a.ok != 0;
}

bool Cancelled(const std::atomic<bool>* cancel) { return cancel && cancel->load(); }

}  // namespace

// The options' time limits cannot be given to a synchronous request in a page; the browser's
// own limits apply.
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
    XhrAnswer a;
    if (!Call("HEAD", url, -1, false, a)) {
        r.error = webnet::NoAnswerText(url);
        return r;
    }
    r.transferOk = true;
    r.status = a.status;
    r.contentLength = a.contentLength < 0 ? -1 : static_cast<int64_t>(a.contentLength);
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
    XhrAnswer a;
    if (!Call("GET", url, rangeFrom, true, a)) {
        r.error = webnet::NoAnswerText(url);
        return r;
    }
    r.status = a.status;
    const ResponseStart rs =
        ReadStart(a.status, a.contentLength < 0 ? -1 : static_cast<int64_t>(a.contentLength),
                  a.contentRange ? std::string_view(a.contentRange) : std::string_view());
    if (onStart && !onStart(rs)) {
        r.aborted = true;
        return r;
    }
    // Handed on in blocks, as the desktop's transfer hands them as they arrive.
    constexpr size_t kBlock = 64 * 1024;
    const size_t total = static_cast<size_t>(a.bodyBytes);
    for (size_t at = 0; at < total; at += kBlock) {
        if (Cancelled(cancel)) {
            r.aborted = true;
            r.error = "cancelled";
            return r;
        }
        const size_t n = std::min(kBlock, total - at);
        if (onData && !onData(std::string_view(reinterpret_cast<const char*>(a.body) + at, n))) {
            r.aborted = true;
            return r;
        }
    }
    r.transferOk = true;
    return r;
}

}  // namespace platform
