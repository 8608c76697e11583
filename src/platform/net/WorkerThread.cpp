#include "platform/net/WorkerThread.h"

#include <pthread.h>

namespace platform {

WorkerThread::WorkerThread(std::string name, std::function<void(std::stop_token)> body)
    : thread_([name = std::move(name), body = std::move(body)](std::stop_token stop) {
          // Linux limits thread names to 15 characters.
          pthread_setname_np(pthread_self(), name.substr(0, 15).c_str());
          body(stop);
      }) {}

WorkerThread::~WorkerThread() {
    if (thread_.joinable() && !IsCurrent()) {
        thread_.request_stop();
        thread_.join();
    } else if (thread_.joinable()) {
        thread_.detach();  // never join oneself
    }
}

void WorkerThread::Join() {
    if (thread_.joinable() && !IsCurrent()) thread_.join();
}

}  // namespace platform
