#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace platform {

// One HTTP request for the asynchronous client. Only http:// and https:// addresses are accepted
// (also after redirects): addresses often come from servers we do not control.
struct HttpRequest {
    std::string method = "GET";
    std::string url;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    long timeoutMs = 0;  // whole transfer; 0 = no limit
    long connectTimeoutMs = 10000;
    // The answer body is kept up to this many bytes; a longer one ends the transfer as failed.
    size_t maxBodyBytes = 1u << 20;
    // The caller has no use for the body: it is read and thrown away, however long it is.
    bool discardBody = false;
};

// status 0 means the transfer failed before an HTTP answer arrived; `error` then says why.
struct HttpResponse {
    long status = 0;
    std::string body;
    std::string error;
    bool ok() const { return status >= 200 && status < 300; }
};

// Limits of a blocking transfer on a worker thread.
struct TransferOptions {
    long timeoutMs = 0;  // whole transfer; 0 = no limit
    long connectTimeoutMs = 10000;
    // Abort when fewer than lowSpeedBytes per second arrive for lowSpeedSeconds (0 = off).
    long lowSpeedBytes = 1;
    long lowSpeedSeconds = 30;
};

}  // namespace platform
