// Blocking HTTP on the desktop: libcurl's easy interface, on the calling (worker) thread.
#include "platform/net/BlockingHttp.h"

#include <curl/curl.h>

#include <cctype>
#include <memory>

#include "platform/net/CurlGlobal.h"

namespace platform {

namespace {

struct EasyDeleter {
    void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
using Easy = std::unique_ptr<CURL, EasyDeleter>;

// A nonzero return makes curl end the transfer with CURLE_ABORTED_BY_CALLBACK, which Get reports
// as aborted and Head as a plain error. A null flag never cancels.
int CancelCheck(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto* cancel = static_cast<const std::atomic<bool>*>(user);
    return cancel && cancel->load() ? 1 : 0;
}

void Common(CURL* easy, const std::string& url, const TransferOptions& o, const std::atomic<bool>* cancel,
            char* error) {
    netdetail::SetCommonOptions(easy, url.c_str(), error);
    if (o.timeoutMs > 0) curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, o.timeoutMs);
    if (o.connectTimeoutMs > 0) curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, o.connectTimeoutMs);
    // Both must be set, or the check stays off. With the defaults of 1 byte and 30 seconds, a
    // transfer without an overall limit still ends when it stalls.
    if (o.lowSpeedBytes > 0 && o.lowSpeedSeconds > 0) {
        curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, o.lowSpeedBytes);
        curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, o.lowSpeedSeconds);
    }
    // Without this curl does not call CancelCheck, and the cancel flag would go unread.
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &CancelCheck);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, const_cast<std::atomic<bool>*>(cancel));
}

std::string ErrorText(CURLcode code, const char* buffer) {
    return buffer && buffer[0] ? std::string(buffer) : std::string(curl_easy_strerror(code));
}

// What the two callbacks and Get share during one transfer. The pointers are borrowed from Get's
// arguments and its handle.
struct GetState {
    const BlockingHttp::StartFn* onStart = nullptr;
    const BlockingHttp::DataFn* onData = nullptr;
    CURL* easy = nullptr;
    std::string contentRange;  // of the last header block (redirects send several)
    bool started = false;
    bool stoppedByCaller = false;
    long status = 0;

    // Runs at the first body block, or from Get after a transfer without one. The last answer's
    // headers are complete by then, so status, length and range are its own and not a redirect's.
    bool Start() {
        started = true;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
        curl_off_t len = -1;
        if (curl_easy_getinfo(easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &len) != CURLE_OK) len = -1;
        const BlockingHttp::ResponseStart rs = BlockingHttp::ReadStart(status, len, contentRange);
        if (*onStart && !(*onStart)(rs)) {
            stoppedByCaller = true;
            return false;
        }
        return true;
    }
};

size_t OnHeader(char* data, size_t size, size_t count, void* user) {
    auto* st = static_cast<GetState*>(user);
    std::string_view line(data, size * count);
    // A status line opens a new header block: a range sent along with a redirect must not be taken
    // for the final answer's.
    if (line.substr(0, 5) == "HTTP/") st->contentRange.clear();
    auto colon = line.find(':');
    if (colon != std::string_view::npos) {
        std::string name(line.substr(0, colon));
        // Header names are case-insensitive, and HTTP/2 sends them in lower case. The cast keeps
        // tolower defined for bytes above 127.
        for (auto& ch : name) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        if (name == "content-range") st->contentRange = std::string(line.substr(colon + 1));
    }
    return size * count;
}

size_t OnBody(char* data, size_t size, size_t count, void* user) {
    auto* st = static_cast<GetState*>(user);
    // A return other than the block's size makes curl stop with a write error; stoppedByCaller
    // tells Get that a callback chose this.
    if (!st->started && !st->Start()) return 0;
    if (*st->onData && !(*st->onData)(std::string_view(data, size * count))) {
        st->stoppedByCaller = true;
        return 0;
    }
    return size * count;
}

// Keeps curl from its default of writing body data to stdout.
size_t Discard(char*, size_t size, size_t count, void*) { return size * count; }

}  // namespace

BlockingHttp::HeadResult BlockingHttp::Head(const std::string& url, const TransferOptions& options,
                                            const std::atomic<bool>* cancel) {
    netdetail::EnsureCurlGlobal();
    HeadResult r;
    Easy easy(curl_easy_init());
    char error[CURL_ERROR_SIZE] = {};
    Common(easy.get(), url, options, cancel, error);
    curl_easy_setopt(easy.get(), CURLOPT_NOBODY, 1L);
    curl_easy_setopt(easy.get(), CURLOPT_WRITEFUNCTION, &Discard);
    CURLcode code = curl_easy_perform(easy.get());
    // An HTTP error such as 404 is still CURLE_OK here, so it yields transferOk with status 404; a
    // failed transfer leaves status 0.
    if (code != CURLE_OK) {
        r.error = ErrorText(code, error);
        return r;
    }
    r.transferOk = true;
    curl_easy_getinfo(easy.get(), CURLINFO_RESPONSE_CODE, &r.status);
    curl_off_t len = -1;
    if (curl_easy_getinfo(easy.get(), CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &len) == CURLE_OK)
        r.contentLength = len;
    return r;
}

BlockingHttp::GetResult BlockingHttp::Get(const std::string& url, int64_t rangeFrom,
                                          const TransferOptions& options, const StartFn& onStart,
                                          const DataFn& onData, const std::atomic<bool>* cancel) {
    netdetail::EnsureCurlGlobal();
    GetResult r;
    Easy easy(curl_easy_init());
    char error[CURL_ERROR_SIZE] = {};
    Common(easy.get(), url, options, cancel, error);
    GetState st;
    st.onStart = &onStart;
    st.onData = &onData;
    st.easy = easy.get();
    curl_easy_setopt(easy.get(), CURLOPT_HTTPGET, 1L);
    // Larger blocks: fewer callbacks and writes on big archives.
    curl_easy_setopt(easy.get(), CURLOPT_BUFFERSIZE, 256L * 1024L);
    std::string range;
    // 0 still asks for a range, "0-"; 500 gives "500-", everything from byte 500 on.
    if (rangeFrom >= 0) {
        range = std::to_string(rangeFrom) + "-";
        curl_easy_setopt(easy.get(), CURLOPT_RANGE, range.c_str());
    }
    curl_easy_setopt(easy.get(), CURLOPT_HEADERFUNCTION, &OnHeader);
    curl_easy_setopt(easy.get(), CURLOPT_HEADERDATA, &st);
    curl_easy_setopt(easy.get(), CURLOPT_WRITEFUNCTION, &OnBody);
    curl_easy_setopt(easy.get(), CURLOPT_WRITEDATA, &st);
    CURLcode code = curl_easy_perform(easy.get());
    // The return value is not needed, as a refusal is kept in stoppedByCaller.
    if (code == CURLE_OK && !st.started) st.Start();  // empty body
    // Read in Start, so it stays 0 when the transfer fails before any body block.
    r.status = st.status;
    // Comes before the look at code: a refusal shows there as a write error, or as CURLE_OK when
    // the body was empty.
    if (st.stoppedByCaller) {
        r.aborted = true;
        return r;
    }
    if (code != CURLE_OK) {
        r.aborted = code == CURLE_ABORTED_BY_CALLBACK;
        r.error = ErrorText(code, error);
        return r;
    }
    r.transferOk = true;
    return r;
}

}  // namespace platform
