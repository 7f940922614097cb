#include "server/storage/FileLock.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

namespace server {
namespace {

std::string lockPath(const std::string& path) { return path + ".lock"; }

long readPid(int fd) {
    char text[32] = {};
    const ssize_t n = pread(fd, text, sizeof text - 1, 0);
    return n > 0 ? std::strtol(text, nullptr, 10) : 0;
}

// The holder writes its id right after taking the lock: a reader that comes in between waits a
// moment for it rather than naming nobody.
long holderPid(int fd) {
    long pid = readPid(fd);
    for (int i = 0; pid <= 0 && i < 50; ++i) {
        usleep(10000);
        pid = readPid(fd);
    }
    return pid;
}

}  // namespace

FileLock::~FileLock() { release(); }

FileLock::FileLock(FileLock&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }

FileLock& FileLock::operator=(FileLock&& other) noexcept {
    if (this != &other) {
        release();
        fd_ = other.fd_;
        other.fd_ = -1;
    }
    return *this;
}

void FileLock::release() {
    if (fd_ < 0) return;
    ::close(fd_);  // closing the only descriptor of the open file lets the lock go
    fd_ = -1;
}

base::Result<FileLock> FileLock::acquire(const std::string& path) {
    const std::string file = lockPath(path);
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return base::Error{"cannot open the lock file " + file + ": " + std::strerror(errno)};
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int why = errno;
        const long pid = why == EWOULDBLOCK ? holderPid(fd) : 0;
        ::close(fd);
        if (why != EWOULDBLOCK) return base::Error{"cannot lock " + file + ": " + std::strerror(why)};
        return base::Error{"database " + path + " is in use by process " + (pid > 0 ? std::to_string(pid) : "?") +
                           " (one server per SQLite file; several nodes share a PostgreSQL database)"};
    }
    const std::string pid = std::to_string(getpid()) + "\n";
    if (ftruncate(fd, 0) != 0 || pwrite(fd, pid.data(), pid.size(), 0) != static_cast<ssize_t>(pid.size())) {
        const int why = errno;
        ::close(fd);
        return base::Error{"cannot write the lock file " + file + ": " + std::strerror(why)};
    }
    return FileLock(fd);
}

std::optional<long> FileLock::holder(const std::string& path) {
    const int fd = ::open(lockPath(path).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    std::optional<long> pid;
    if (flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK)
        pid = holderPid(fd);
    else
        flock(fd, LOCK_UN);
    ::close(fd);
    return pid;
}

}  // namespace server
