#pragma once
// One writer per SQLite file: an exclusive flock on "FILE.lock" beside it, held while the
// storage is open, with the holder's process id written in it so that a second server (or a
// second game window with its embedded server) is refused with a message naming the holder.
// The kernel lets the lock go when the process dies, however it dies; the file itself stays.

#include <optional>

#include "base/Result.hpp"

namespace server {

class FileLock {
public:
    FileLock() = default;
    ~FileLock();
    FileLock(FileLock&& other) noexcept;
    FileLock& operator=(FileLock&& other) noexcept;
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // Takes the lock of database `path`; the error says who holds it ("... is in use by process N").
    static base::Result<FileLock> acquire(const std::string& path);
    // The process holding the lock of database `path`, if one does (0 when it wrote no id yet).
    static std::optional<long> holder(const std::string& path);

    void release();

private:
    explicit FileLock(int fd) : fd_(fd) {}
    int fd_ = -1;
};

}  // namespace server
