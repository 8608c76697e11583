#include "crosspromo/CrossDownload.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "platform/log/Log.h"
#include "platform/net/BlockingHttp.h"

namespace game {

namespace {

struct FileCloser {
    void operator()(FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<FILE, FileCloser>;

void Fail(const std::string& url, const std::string& why) {
    platform::Log::Error("下载失败 " + url + ": " + why);
}

// An answer whose length disagrees with HEAD's: the bytes kept are of some other file (or of no
// whole file), so resuming from them would only build a broken archive. They go, and a later
// start fetches the file afresh.
void FailAndRemove(const std::string& url, const std::string& file, const std::string& why) {
    std::error_code ec;
    std::filesystem::remove(file, ec);
    Fail(url, why + "; the partial file is removed" + (ec ? " (removing failed: " + ec.message() + ")" : ""));
}

}  // namespace

CrossDownload::CrossDownload(std::string url, std::string desDir, bool isSupportResume,
                             std::function<void()> callback)
    : worker_("cross-download", [this, url = std::move(url), desDir = std::move(desDir), isSupportResume,
                                 callback = std::move(callback)](platform::StopToken) {
          bool complete = Run(url, desDir, isSupportResume, progress_, cancel_);
          if (complete && !cancel_.load() && callback) callback();
          finished_ = true;
      }) {}

CrossDownload::~CrossDownload() {
    cancel_ = true;
    worker_.Join();
}

bool CrossDownload::Run(const std::string& url, const std::string& desDir, bool isSupportResume,
                        std::atomic<float>& progress, const std::atomic<bool>& cancel) {
    // With resume the bytes already there stay; without it the file starts empty.
    File file(std::fopen(desDir.c_str(), isSupportResume ? "ab" : "wb"));
    if (!file) {
        Fail(url, "cannot open " + desDir);
        return false;
    }
    platform::TransferOptions head;
    head.timeoutMs = TIMEOUT;
    auto h = platform::BlockingHttp::Head(url, head, &cancel);
    if (!h.transferOk) {
        Fail(url, h.error);
        return false;
    }
    // An error page's length is not the archive's.
    if (h.status < 200 || h.status >= 300) {
        Fail(url, "HEAD answered " + std::to_string(h.status));
        return false;
    }
    const int64_t total = h.contentLength;  // -1: the server does not say
    std::error_code ec;
    int64_t have = static_cast<int64_t>(std::filesystem::file_size(desDir, ec));
    if (ec) have = 0;

    if (total >= 0 && have == total) {
        progress = 1.f;
        return true;
    }
    if (total >= 0 && have > total) {
        // Longer than the server's file: it cannot be a prefix of it, so start over.
        platform::Log::Warning("下载文件比服务器文件长, 重新下载 " + desDir);
        file.reset(std::fopen(desDir.c_str(), "wb"));
        if (!file) {
            Fail(url, "cannot open " + desDir);
            return false;
        }
        have = 0;
    }

    platform::TransferOptions get;
    get.timeoutMs = TIMEOUT;
    bool done416 = false;
    std::string refused, disagrees;
    auto lengthAgrees = [&](int64_t answered, const char* what) {
        if (total < 0 || answered < 0 || answered == total) return true;
        disagrees = std::string(what) + " says " + std::to_string(answered) + " bytes, HEAD said " +
                    std::to_string(total);
        return false;
    };
    auto onStart = [&](const platform::BlockingHttp::ResponseStart& s) {
        if (s.status == 206) {
            if (s.rangeStart >= 0 && s.rangeStart != have) {
                refused = "range answer starts at " + std::to_string(s.rangeStart) + ", not " +
                          std::to_string(have);
                return false;
            }
            return lengthAgrees(s.rangeTotal, "the range answer") &&
                   lengthAgrees(s.contentLength >= 0 ? have + s.contentLength : -1,
                                "the range answer's length");
        }
        if (s.status == 200) {
            if (!lengthAgrees(s.contentLength, "the answer")) return false;
            // The whole file again: appending it would corrupt the archive, so restart it.
            if (have > 0) {
                file.reset(std::fopen(desDir.c_str(), "wb"));
                if (!file) {
                    refused = "cannot open " + desDir;
                    return false;
                }
                have = 0;
            }
            return true;
        }
        if (s.status == 416 && s.rangeTotal >= 0) {
            if (!lengthAgrees(s.rangeTotal, "the range refusal")) return false;
            if (s.rangeTotal == have) {
                done416 = true;  // the server says the file is already whole
                return false;
            }
        }
        refused = "GET answered " + std::to_string(s.status);
        return false;
    };
    bool cutAtLength = false;
    auto onData = [&](std::string_view chunk) {
        // Nothing past the length HEAD announced: an endless answer must not fill the disk.
        if (total >= 0 && static_cast<int64_t>(chunk.size()) > total - have) {
            chunk = chunk.substr(0, static_cast<size_t>(std::max<int64_t>(0, total - have)));
            cutAtLength = true;
        }
        if (std::fwrite(chunk.data(), 1, chunk.size(), file.get()) != chunk.size()) {
            refused = "cannot write " + desDir;
            return false;
        }
        have += static_cast<int64_t>(chunk.size());
        if (total > 0) progress = static_cast<float>(static_cast<double>(have) / static_cast<double>(total));
        return !cutAtLength;
    };
    auto r = platform::BlockingHttp::Get(url, have > 0 ? have : -1, get, onStart, onData, &cancel);
    if (std::fflush(file.get()) != 0 && refused.empty()) refused = "cannot write " + desDir;
    file.reset();
    if (done416) {
        progress = 1.f;
        return true;
    }
    if (!disagrees.empty()) {
        FailAndRemove(url, desDir, disagrees);
        return false;
    }
    if (!refused.empty()) {
        Fail(url, refused);
        return false;
    }
    if (cutAtLength) {
        FailAndRemove(url, desDir,
                      "the answer runs past the " + std::to_string(total) + " bytes HEAD announced");
        return false;
    }
    if (!r.transferOk) {
        Fail(url, r.error.empty() ? "transfer stopped" : r.error);
        return false;
    }
    // Without a length the transfer ending cleanly is the only sign of a whole file.
    if (total < 0 || have == total) {
        progress = 1.f;
        return true;
    }
    // The answer ended cleanly short of HEAD's length.
    FailAndRemove(url, desDir,
                  "the answer ended after " + std::to_string(have) + " of the " + std::to_string(total) +
                      " bytes HEAD announced");
    return false;
}

}  // namespace game
