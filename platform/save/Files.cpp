#include "platform/save/Files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>

namespace save {
namespace {

// Takes the errno value as an argument because close and unlink may overwrite errno before the
// message is built.
std::string sysError(const std::string& what, const std::string& path, int err) {
    return what + " " + path + ": " + std::strerror(err);
}

// Textual only: "a/b.bin" gives "a", "/b.bin" gives "/", and "b.bin" gives "." for the working
// directory.
std::string parentOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

}  // namespace

Result<FileBytes> readFile(const std::string& path, std::size_t maxBytes) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return FileBytes{};
        return Error{sysError("cannot open", path, errno)};
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        const int err = errno;
        ::close(fd);
        return Error{sysError("cannot stat", path, err)};
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        return Error{path + " is not a regular file"};
    }
    // Tested before the buffer is sized, so an oversized file costs no memory.
    if (static_cast<std::uint64_t>(st.st_size) > maxBytes) {
        ::close(fd);
        return Error{path + " is " + std::to_string(st.st_size) + " bytes, more than " + std::to_string(maxBytes)};
    }
    FileBytes out{true, {}};
    out.bytes.resize(static_cast<std::size_t>(st.st_size));
    std::size_t done = 0;
    // Read until end of file, also if the file grew since fstat (bounded by maxBytes + 1).
    for (;;) {
        // A full buffer grows by one byte, because a read of zero bytes would return 0 and look
        // like end of file. With a 10-byte file and a limit of 10, the buffer becomes 11, the next
        // read returns 0 and done stays 10.
        if (done == out.bytes.size()) {
            if (out.bytes.size() > maxBytes) break;
            out.bytes.resize(out.bytes.size() + 1);
        }
        const ssize_t n = ::read(fd, out.bytes.data() + done, out.bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            const int err = errno;
            ::close(fd);
            return Error{sysError("cannot read", path, err)};
        }
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
    }
    ::close(fd);
    if (done > maxBytes) return Error{path + " is larger than " + std::to_string(maxBytes) + " bytes"};
    // Drops the extra probe byte, and the tail if the file shrank after fstat.
    out.bytes.resize(done);
    return out;
}

Status writeFileAtomic(const std::string& path, std::span<const std::uint8_t> bytes) {
    std::string temp = path + ".tmp-XXXXXX";
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) return Error{sysError("cannot create a temporary file for", path, errno)};
    auto failWith = [&](const std::string& what) -> Status {
        const int err = errno;
        ::close(fd);
        ::unlink(temp.c_str());
        return Error{sysError(what, temp, err)};
    };
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return failWith("cannot write");
        }
        done += static_cast<std::size_t>(n);
    }
    if (::fsync(fd) != 0) return failWith("cannot flush");
    if (::close(fd) != 0) {
        const int err = errno;
        ::unlink(temp.c_str());
        return Error{sysError("cannot close", temp, err)};
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        const int err = errno;
        ::unlink(temp.c_str());
        return Error{sysError("cannot replace", path, err)};
    }
    // Make the rename itself durable; the data is already in place if this fails.
    const std::string dir = parentOf(path);
    const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    if (writeObserver()) writeObserver()(path);
    return {};
}

std::function<void(const std::string&)>& writeObserver() {
    static std::function<void(const std::string&)> observer;
    return observer;
}

Status ensureFolder(const std::string& folder) {
    if (folder.empty()) return Error{"no folder given"};
    // Starts at 1 so a leading slash is not taken as a part: "/a/b" creates "/a", then "/a/b".
    for (std::size_t pos = 1; pos <= folder.size(); ++pos) {
        if (pos != folder.size() && folder[pos] != '/') continue;
        const std::string part = folder.substr(0, pos);
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return Error{sysError("cannot create", part, errno)};
    }
    // mkdir reports EEXIST for a plain file too, so the end result is checked to be a folder.
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return Error{folder + " is not a folder"};
    return {};
}

}  // namespace save
