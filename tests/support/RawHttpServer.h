/*
 * Serves scripted replies from one background thread that takes one connection at a time. For each
 * connection the thread collects the request head, records it under the mutex, asks the handler
 * for the reply, sends it unchanged and closes. The test thread reads the recorded heads through
 * Requests(), which returns a copy under the same lock.
 */
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

// A loopback HTTP peer that answers each request with exactly the bytes the test gives, then
// closes the connection: for servers that misbehave (cut bodies, wrong status, missing length).
class RawHttpServer {
public:
    using Handler = std::function<std::string(const std::string& requestHead)>;

    // The handler runs on the server thread, so state it shares with the test needs its own
    // protection.
    explicit RawHttpServer(Handler handler) : handler_(std::move(handler)) {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        int one = 1;
        setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        listen(fd_, 16);
        socklen_t len = sizeof a;
        getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
        // Started last, because Loop uses fd_ as soon as it runs.
        thread_ = std::thread([this] { Loop(); });
    }
    ~RawHttpServer() {
        stop_ = true;
        // Loop sees stop_ between connections, so this waits for a connection in progress. The
        // socket is closed after the join because the thread still polls it until then.
        thread_.join();
        close(fd_);
    }
    std::string Url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    std::vector<std::string> Requests() {
        std::lock_guard lock(mutex_);
        return requests_;
    }

private:
    void Loop() {
        while (!stop_) {
            pollfd p{fd_, POLLIN, 0};
            // The 50 ms limit lets the loop notice stop_ even when no client comes.
            if (poll(&p, 1, 50) <= 0) continue;
            int c = accept(fd_, nullptr, nullptr);
            if (c < 0) continue;
            std::string head;
            char buf[4096];
            // A head can arrive in several pieces, so reading goes on until the blank line. If the
            // client closes or is silent for 2 s, the partial head is still recorded and answered.
            // Body bytes that arrive along with the head stay in it.
            while (head.find("\r\n\r\n") == std::string::npos) {
                pollfd q{c, POLLIN, 0};
                if (poll(&q, 1, 2000) <= 0) break;
                ssize_t n = recv(c, buf, sizeof buf, 0);
                if (n <= 0) break;
                head.append(buf, static_cast<size_t>(n));
            }
            {
                // The lock ends before the handler is called, so a handler may itself call
                // Requests().
                std::lock_guard lock(mutex_);
                requests_.push_back(head);
            }
            std::string out = handler_(head);
            size_t off = 0;
            while (off < out.size()) {
                // send may take only part of the data, hence the offset. MSG_NOSIGNAL turns a
                // client that hung up early into an error return instead of a SIGPIPE that would
                // end the test program.
                ssize_t n = send(c, out.data() + off, out.size() - off, MSG_NOSIGNAL);
                if (n <= 0) break;
                off += static_cast<size_t>(n);
            }
            shutdown(c, SHUT_RDWR);
            close(c);
        }
    }

    Handler handler_;
    int fd_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
    std::mutex mutex_;
    std::vector<std::string> requests_;
};

// The value of "Range: bytes=N-" in a request head, or -1.
inline long long RangeFrom(const std::string& head) {
    auto p = head.find("Range: bytes=");
    if (p == std::string::npos) return -1;
    // 13 is the length of "Range: bytes=". For "Range: bytes=500-" the conversion starts at "500-"
    // and stops at the dash, giving 500. The search is case-sensitive.
    return std::stoll(head.substr(p + 13));
}

}  // namespace testsupport
