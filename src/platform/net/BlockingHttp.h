#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/net/HttpTypes.h"

namespace platform {

// Blocking HTTP for worker threads: HEAD and a streamed (optionally ranged) GET.
class BlockingHttp {
public:
    struct HeadResult {
        bool transferOk = false;  // an HTTP answer arrived
        long status = 0;
        int64_t contentLength = -1;  // -1: the server sent none
        std::string error;
    };

    // What the server answered, known before the first body byte.
    struct ResponseStart {
        long status = 0;
        int64_t rangeStart = -1;  // from Content-Range "bytes a-b/total"; -1 when absent
        int64_t rangeTotal = -1;  // the "total" of Content-Range (also of "bytes */total"); -1 when absent
        int64_t contentLength = -1;
    };

    struct GetResult {
        bool transferOk = false;  // the whole body arrived (no network error, no abort)
        bool aborted = false;     // a callback or the cancel flag stopped it
        long status = 0;
        std::string error;
    };

    // onStart runs once, before any body data (also when the body is empty); returning false
    // ends the transfer without reading the body. onData gets each block as it arrives;
    // returning false aborts. `cancel` (may be null) aborts the transfer when it turns true.
    using StartFn = std::function<bool(const ResponseStart&)>;
    using DataFn = std::function<bool(std::string_view)>;

    static HeadResult Head(const std::string& url, const TransferOptions& options,
                           const std::atomic<bool>* cancel = nullptr);
    // rangeFrom < 0: plain GET; otherwise "Range: bytes=<rangeFrom>-".
    static GetResult Get(const std::string& url, int64_t rangeFrom, const TransferOptions& options,
                         const StartFn& onStart, const DataFn& onData,
                         const std::atomic<bool>* cancel = nullptr);

    // What an answer says before its body, from its status, its Content-Length (-1: none) and its
    // Content-Range value (empty: none); a value that does not parse counts as absent.
    static ResponseStart ReadStart(long status, int64_t contentLength, std::string_view contentRange);
};

}  // namespace platform
