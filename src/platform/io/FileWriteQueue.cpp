#include "platform/io/FileWriteQueue.h"

#include <unistd.h>

#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <thread>

#include "platform/io/File.h"
#include "platform/net/WorkerThread.h"

#ifdef __EMSCRIPTEN__
#define TS_NO_THREADS 1  // the browser build: writes run on the main thread, between frames
#endif

namespace platform {

namespace {

struct Job {
    std::string path;
    FileWriteQueue::Encode encode;
    FileWriteQueue::OnFailure onFailure;
};

struct Queue {
    std::mutex mutex;
    std::condition_variable wake;  // a job arrived
    std::condition_variable idle;  // the last job finished
    std::deque<Job> jobs;          // at most one per path
    bool busy = false;
    bool failed = false;
    uint64_t done = 0;
    pid_t owner = ::getpid();

    bool drainQueued = false;  // thread-less build: a drain is waiting for the next frame

    Queue() {
#ifndef TS_NO_THREADS
        std::thread([this] { Run(); }).detach();
        // A write still waiting when the program exits reaches the disk, and is never cut off
        // half-way by the static objects it uses going away.
        std::atexit([] { FileWriteQueue::Flush(); });
#endif
    }

    // Takes the first job and writes it; called with the lock held, returns with it held.
    void WriteOne(std::unique_lock<std::mutex>& lock) {
        Job job = std::move(jobs.front());
        jobs.pop_front();
        busy = true;
        lock.unlock();
        std::string error;
        auto bytes = job.encode(&error);
        bool ok = bytes && File::WriteAllTextAtomic(job.path, *bytes, &error);
        if (!ok && job.onFailure) job.onFailure(error);
        lock.lock();
        busy = false;
        failed = failed || !ok;
        ++done;
        if (jobs.empty()) idle.notify_all();
    }

    void Run() {
        std::unique_lock lock(mutex);
        for (;;) {
            wake.wait(lock, [&] { return !jobs.empty(); });
            WriteOne(lock);
        }
    }

    // Thread-less build: every waiting write, now.
    void Drain() {
        std::unique_lock lock(mutex);
        drainQueued = false;
        while (!jobs.empty()) WriteOne(lock);
    }
};

// Never destroyed: the thread may still be waiting when static objects go away at exit, and
// quitting flushes first. A forked child has no worker thread (and maybe a held lock), so it
// starts a queue of its own and leaves the parent's copy alone.
Queue& TheQueue() {
    static Queue* q = new Queue();
    if (q->owner != ::getpid()) q = new Queue();
    return *q;
}

}  // namespace

void FileWriteQueue::Put(const std::string& path, Encode encode, OnFailure onFailure) {
    Queue& q = TheQueue();
    std::lock_guard lock(q.mutex);
    Job job{path, std::move(encode), std::move(onFailure)};
    for (auto& waiting : q.jobs) {
        if (waiting.path == path) {
            waiting = std::move(job);
            return;
        }
    }
    q.jobs.push_back(std::move(job));
#ifdef TS_NO_THREADS
    if (!q.drainQueued) {
        q.drainQueued = true;
        StartDetached("file-writes", [] { TheQueue().Drain(); });
    }
#else
    q.wake.notify_one();
#endif
}

bool FileWriteQueue::Flush() {
    Queue& q = TheQueue();
#ifdef TS_NO_THREADS
    q.Drain();
#endif
    std::unique_lock lock(q.mutex);
    q.idle.wait(lock, [&] { return q.jobs.empty() && !q.busy; });
    bool ok = !q.failed;
    q.failed = false;
    return ok;
}

uint64_t FileWriteQueue::WritesDone() {
    Queue& q = TheQueue();
    std::lock_guard lock(q.mutex);
    return q.done;
}

}  // namespace platform
