/*
 * Reads, replaces, moves and deletes files through POSIX calls, telling failure by the result and
 * an optional text. A replacing write goes through a temporary file, fsync, close and rename, then
 * a flush of the folder through Directory. Reads and writes interrupted by a signal are tried
 * again. Where cleanup follows a failure, errno is saved first, as close and unlink may change it.
 */
#include "platform/io/File.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/io/Directory.h"

namespace platform {

namespace {

void SetError(std::string* error, const std::string& what, const std::string& path, int err) {
    if (error) *error = what + " " + path + ": " + std::strerror(err);
}

// write may take fewer bytes than asked: if 4 of 10 are taken, the next round starts at p + 4 with
// 6 left. On false, errno still holds the reason for the caller.
bool WriteAll(int fd, std::string_view data) {
    const char* p = data.data();
    size_t left = data.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

bool File::Exists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// lstat looks at the link itself, so a dangling link is present here while Exists says no.
bool File::IsPresent(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

std::optional<std::string> File::ReadAllText(const std::string& path, std::string* error) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        SetError(error, "cannot open", path, errno);
        return std::nullopt;
    }
    struct stat st {};
    if (::fstat(fd, &st) == 0 && !S_ISREG(st.st_mode)) {
        ::close(fd);
        if (error) *error = "cannot read " + path + ": not a regular file";
        return std::nullopt;
    }
    std::string out;
    // The size only saves reallocations; the loop reads to the end, whatever size was reported.
    if (st.st_size > 0) out.reserve(static_cast<size_t>(st.st_size));
    char buf[65536];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            int err = errno;
            ::close(fd);
            SetError(error, "cannot read", path, err);
            return std::nullopt;
        }
        if (n == 0) break;
        out.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    return out;
}

std::string File::TempPathFor(const std::string& path) { return path + ".tmp"; }

bool File::WriteAllTextAtomic(const std::string& path, std::string_view data, std::string* error) {
    const std::string temp = TempPathFor(path);
    // O_TRUNC on a fixed name: a temporary left by a crash is simply reused by the next write.
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        SetError(error, "cannot create", temp, errno);
        return false;
    }
    // The bytes must be on the disk before the rename, or a power cut could leave the target's
    // name on an incomplete file.
    if (!WriteAll(fd, data) || ::fsync(fd) != 0) {
        int err = errno;
        ::close(fd);
        ::unlink(temp.c_str());
        SetError(error, "cannot write", temp, err);
        return false;
    }
    if (::close(fd) != 0) {
        int err = errno;
        ::unlink(temp.c_str());
        SetError(error, "cannot write", temp, err);
        return false;
    }
    // rename replaces in one step within a single file system, which is why the temporary sits in
    // the target's own folder.
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        int err = errno;
        ::unlink(temp.c_str());
        SetError(error, "cannot replace", path, err);
        return false;
    }
    Directory::Sync(Directory::ParentOf(path));
    return true;
}

bool File::Move(const std::string& from, const std::string& to, std::string* error) {
    if (::rename(from.c_str(), to.c_str()) != 0) {
        if (error) *error = "cannot move " + from + " to " + to + ": " + std::strerror(errno);
        return false;
    }
    Directory::Sync(Directory::ParentOf(to));
    return true;
}

bool File::Delete(const std::string& path, std::string* error) {
    // A file that is already gone counts as deleted.
    if (::unlink(path.c_str()) != 0 && errno != ENOENT) {
        SetError(error, "cannot delete", path, errno);
        return false;
    }
    return true;
}

}  // namespace platform
