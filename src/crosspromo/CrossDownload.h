#pragma once

#include <atomic>
#include <functional>
#include <string>

#include "platform/net/WorkerThread.h"

namespace game {

// One resumable download on a worker thread of its own. The callback runs on that thread, and
// only when the target file holds the whole archive. An answer whose length disagrees with the
// one HEAD announced fails the download and removes the partial file (a later start tries again);
// a transfer cut off keeps its bytes for the next start to resume.
class CrossDownload {
public:
    static constexpr long TIMEOUT = 100000;  // ms, for the body transfer

    CrossDownload(std::string url, std::string desDir, bool isSupportResume, std::function<void()> callback);
    // Aborts a transfer in flight (no callback) and joins the thread.
    ~CrossDownload();
    CrossDownload(const CrossDownload&) = delete;
    CrossDownload& operator=(const CrossDownload&) = delete;

    float progress() const { return progress_.load(); }
    bool finished() const { return finished_.load(); }  // the worker has ended, with or without success

    // The download itself, run on the calling thread; true when the file is complete.
    static bool Run(const std::string& url, const std::string& desDir, bool isSupportResume,
                    std::atomic<float>& progress, const std::atomic<bool>& cancel);

private:
    std::atomic<float> progress_{0.f};
    std::atomic<bool> cancel_{false};
    std::atomic<bool> finished_{false};
    platform::WorkerThread worker_;
};

}  // namespace game
