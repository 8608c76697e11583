#include "platform/net/WorkerThread.h"

#include <deque>
#include <utility>
#include <vector>

#ifdef __EMSCRIPTEN__
#define TS_NO_THREADS 1
#else
#include <pthread.h>
#endif

namespace platform {

struct WorkerThread::Task : std::enable_shared_from_this<WorkerThread::Task> {
    std::string name;
    Body body;
    StopToken stop;
    bool running = false;
    bool done = false;
    // Thread-less build: what the body's waits brought so far, and how many this run has used.
    std::vector<Result> results;
    size_t used = 0;
    bool joined = false;  // this run is Join's: a wait blocks instead

    void Run(bool inJoin = false);
};

#ifdef TS_NO_THREADS

namespace {
std::deque<std::shared_ptr<WorkerThread::Task>>& Queue() {
    static std::deque<std::shared_ptr<WorkerThread::Task>> q;
    return q;
}

WorkerThread::Task* current = nullptr;  // the body running now

struct Parked {};  // ends a body whose wait is not answered yet
}  // namespace

void WorkerThread::Task::Run(bool inJoin) {
    if (done || running) return;
    running = true;
    joined = inJoin;
    used = 0;
    Task* outer = std::exchange(current, this);
    try {
        body(stop);
        done = true;
        body = nullptr;
        results.clear();
    } catch (const Parked&) {
        // Queued again when its wait is answered.
    } catch (...) {
        current = outer;
        running = false;
        throw;
    }
    current = outer;
    running = false;
}

WorkerThread::Result WorkerThread::Await(const std::function<void(std::function<void(Result)>)>& start) {
    Task* task = current;
    if (!task) return nullptr;
    if (task->used < task->results.size()) return task->results[task->used++];
    if (task->joined) return nullptr;
    start([weak = task->weak_from_this()](Result r) {
        auto t = weak.lock();
        if (!t || t->done) return;  // ended (joined) meanwhile: nobody wants the answer
        t->results.push_back(std::move(r));
        Queue().push_back(std::move(t));
    });
    throw Parked{};
}

WorkerThread::WorkerThread(std::string name, Body body) : task_(std::make_shared<Task>()) {
    task_->name = std::move(name);
    task_->body = std::move(body);
    task_->stop = stop_.get_token();
    Queue().push_back(task_);
}

void WorkerThread::RunPending() {
    // Only what was queued before this call: a body that queues more leaves it for the next frame.
    size_t n = Queue().size();
    for (size_t i = 0; i < n && !Queue().empty(); ++i) {
        auto task = std::move(Queue().front());
        Queue().pop_front();
        task->Run();
    }
}

void WorkerThread::Join() {
    if (task_) task_->Run(true);
}

bool WorkerThread::joinable() const { return task_ && !task_->done; }

bool WorkerThread::IsCurrent() const { return task_ && task_->running; }

void StartDetached(std::string name, std::function<void()> work) {
    auto task = std::make_shared<WorkerThread::Task>();
    task->name = std::move(name);
    task->body = [work = std::move(work)](StopToken) { work(); };
    Queue().push_back(std::move(task));
}

#else

WorkerThread::WorkerThread(std::string name, Body body) {
    thread_ = std::thread([name = std::move(name), body = std::move(body), stop = stop_.get_token()] {
        // Linux limits thread names to 15 characters.
        pthread_setname_np(pthread_self(), name.substr(0, 15).c_str());
        body(stop);
    });
}

void WorkerThread::RunPending() {}

void WorkerThread::Join() {
    if (thread_.joinable() && !IsCurrent()) thread_.join();
}

bool WorkerThread::joinable() const { return thread_.joinable(); }

bool WorkerThread::IsCurrent() const { return thread_.get_id() == std::this_thread::get_id(); }

WorkerThread::Result WorkerThread::Await(const std::function<void(std::function<void(Result)>)>&) {
    return nullptr;  // a real thread blocks
}

void StartDetached(std::string name, std::function<void()> work) {
    std::thread([name = std::move(name), work = std::move(work)] {
        pthread_setname_np(pthread_self(), name.substr(0, 15).c_str());
        work();
    }).detach();
}

#endif

WorkerThread::~WorkerThread() {
    if (!joinable()) return;
    if (IsCurrent()) {
        if (thread_.joinable()) thread_.detach();  // never join oneself
        return;
    }
    RequestStop();
    Join();
}

WorkerThread::WorkerThread(WorkerThread&& other) noexcept
    : stop_(std::move(other.stop_)), thread_(std::move(other.thread_)), task_(std::move(other.task_)) {}

WorkerThread& WorkerThread::operator=(WorkerThread&& other) noexcept {
    if (this != &other) {
        // As std::jthread: the thread this one held is asked to stop and joined first.
        if (joinable() && !IsCurrent()) {
            RequestStop();
            Join();
        }
        if (thread_.joinable()) thread_.detach();
        stop_ = std::move(other.stop_);
        thread_ = std::move(other.thread_);
        task_ = std::move(other.task_);
    }
    return *this;
}

}  // namespace platform
