/*
 * Runs a real nginx as a child process for tests that need a true HTTP server. The constructor
 * looks for the binary, lays out a temp folder and calls Launch until a child answers on its port;
 * the destructor stops and reaps that child. A positive pid_ is the single sign of success: it is
 * set after the first accepted connection, and both available() and the skip macro rest on it. A
 * test therefore checks availability first, then puts files under root(), fetches them through
 * Url() and reads back what was asked with AccessLog().
 */
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "support/TempDir.h"

extern char** environ;

namespace testsupport {

// A free loopback TCP port (bound once to port 0 and released).
inline int FreeLoopbackPort() {
    // Port 0 lets the kernel choose, and getsockname reads the choice back. The port is free again
    // once the socket closes, so another process can take it before nginx binds it; the retries in
    // NginxServer exist for that case.
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = 0;
    bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    int port = ntohs(a.sin_port);
    close(fd);
    return port;
}

inline bool CanConnect(int port) {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<uint16_t>(port));
    bool ok = connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    close(fd);
    return ok;
}

inline std::string NginxBinary() {
    for (const char* p : {"/usr/sbin/nginx", "/usr/bin/nginx", "/usr/local/sbin/nginx"})
        if (std::filesystem::exists(p)) return p;
    return {};
}

// nginx as a plain foreground process on a free loopback port, serving `root()`, with its own
// prefix and config in a temp folder. Stopped when the object goes away.
class NginxServer {
public:
    NginxServer() {
        binary_ = NginxBinary();
        // Without a binary the object stays inert: pid_ is -1, port_ is 0 and no folders are made.
        if (binary_.empty()) return;
        std::filesystem::create_directories(dir_ / "www");
        std::filesystem::create_directories(dir_ / "logs");
        std::filesystem::create_directories(dir_ / "tmp");
        // Each attempt takes a new port and rewrites the configuration. Launch leaves pid_ at -1
        // on failure, which keeps the loop going for at most five tries.
        for (int attempt = 0; attempt < 5 && pid_ <= 0; ++attempt) Launch();
    }
    ~NginxServer() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            int status = 0;
            // Waiting here reaps the child and also makes sure nginx is gone before dir_,
            // destroyed after this body, removes the folder it writes to.
            waitpid(pid_, &status, 0);
        }
    }
    bool available() const { return pid_ > 0; }
    std::string root() const { return dir_ / "www"; }
    int port() const { return port_; }
    // One line per request: "METHOD /path bytes=N- STATUS" ("-" when no range was asked).
    std::vector<std::string> AccessLog() const {
        // The file is read afresh on each call, and a missing file gives an empty list. nginx logs
        // a request when it finishes it, so the newest line can appear slightly after the client
        // has its response.
        std::vector<std::string> lines;
        std::ifstream in(dir_.path() + "/logs/access.log");
        for (std::string l; std::getline(in, l);) lines.push_back(l);
        return lines;
    }
    std::string Url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }

private:
    void Launch() {
        port_ = FreeLoopbackPort();
        std::string d = dir_.path();
        std::string conf = d + "/nginx.conf";
        // With daemon and master process both off, the spawned pid is the server itself, so one
        // signal to it stops everything. The temp paths point into the folder so that no system
        // directory has to be writable. The unnamed stream closes at the end of this statement, so
        // the file is complete before nginx reads it.
        std::ofstream(conf) << "daemon off;\nmaster_process off;\nworker_processes 1;\npid " << d
                            << "/nginx.pid;\nerror_log " << d << "/logs/error.log warn;\n"
                            << "events { worker_connections 64; }\nhttp {\n"
                            << " log_format t '$request_method $uri $http_range $status';\n access_log " << d
                            << "/logs/access.log t;\n"
                            << " client_body_temp_path " << d << "/tmp/body;\n proxy_temp_path " << d
                            << "/tmp/proxy;\n fastcgi_temp_path " << d << "/tmp/fcgi;\n uwsgi_temp_path " << d
                            << "/tmp/uwsgi;\n scgi_temp_path " << d << "/tmp/scgi;\n"
                            << " types { application/zip zip; }\n default_type application/octet-stream;\n"
                            << " sendfile on;\n server {\n  listen 127.0.0.1:" << port_ << ";\n  root " << d
                            << "/www;\n }\n}\n";
        std::string prefix = d + "/";
        std::string errlog = d + "/logs/error.log";
        // These pointers borrow from the strings above, which must outlive the spawn call. The -e
        // option sets the error log used before the configuration has been read.
        const char* argv[] = {binary_.c_str(), "-p", prefix.c_str(), "-c",
                              conf.c_str(),    "-e", errlog.c_str(), nullptr};
        pid_t pid = 0;
        if (posix_spawn(&pid, binary_.c_str(), nullptr, nullptr, const_cast<char**>(argv), environ) != 0)
            return;
        // 100 rounds with a 50 ms pause make the 5 s.
        for (int i = 0; i < 100; ++i) {  // up to 5 s
            if (CanConnect(port_)) {
                pid_ = pid;
                return;
            }
            int status = 0;
            // WNOHANG returns 0 while the child still runs, and its pid once it has ended and been
            // reaped, so no kill is needed on this path.
            if (waitpid(pid, &status, WNOHANG) == pid) return;  // exited: port taken, try another
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        // The child is alive but never answered: it is killed and reaped here so that the next
        // attempt leaves no process behind.
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }

    TempDir dir_;
    std::string binary_;
    int port_ = 0;
    pid_t pid_ = -1;
};

}  // namespace testsupport

// GTEST_SKIP returns from the function it stands in, so use this directly in a test body or SetUp.
// The file that uses it must include gtest.
#define SKIP_WITHOUT_NGINX(server)                               \
    if (!(server).available())                                   \
    GTEST_SKIP() << "nginx is not installed (or did not start);" \
                    " install nginx-light to run this test"
