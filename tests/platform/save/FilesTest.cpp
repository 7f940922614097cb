#include "platform/save/Files.hpp"

#include <gtest/gtest.h>

#include <sys/fsuid.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <csignal>
#include <fstream>
#include <thread>

#include "tests/support/TempDir.hpp"

namespace {

using support::TempDir;

using Bytes = std::vector<std::uint8_t>;

Bytes fileBytes(const std::string& path) {
    auto r = save::readFile(path, 1 << 20);
    EXPECT_TRUE(r.ok()) << (r.ok() ? "" : r.error());
    return r.ok() ? r.value().bytes : Bytes{};
}

std::size_t entries(const std::string& dir) {
    return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(dir), {}));
}

TEST(Files, WriteReplacesAndReadsBack) {
    TempDir dir;
    const std::string path = dir.file("a.gd");
    ASSERT_TRUE(save::writeFileAtomic(path, Bytes{1, 2, 3}).ok());
    ASSERT_TRUE(save::writeFileAtomic(path, Bytes{9}).ok());
    EXPECT_EQ(fileBytes(path), Bytes{9});
    EXPECT_EQ(entries(dir.path()), 1u);  // no temporary file left behind
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(Files, MissingFileIsNotAnError) {
    TempDir dir;
    auto r = save::readFile(dir.file("absent.gd"), 100);
    ASSERT_TRUE(r.ok());
    EXPECT_FALSE(r.value().exists);
}

TEST(Files, UnreadableInputsAreErrors) {
    TempDir dir;
    std::filesystem::create_directory(dir.file("folder"));
    { std::ofstream(dir.file("big")) << std::string(101, 'x'); }
    for (const char* name : {"folder", "big"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(save::readFile(dir.file(name), 100).ok());
    }
}

// Each case makes the write fail after a good file exists; the good file must survive intact
// and no temporary file may remain.
TEST(Files, FailedWriteKeepsThePreviousFile) {
    struct Case {
        const char* what;
        std::function<std::string(const TempDir&)> target;  // returns the path to write
        bool limitFileSize;                                 // simulates a full disk
    };
    const std::vector<Case> cases = {
        {"folder does not exist", [](const TempDir& d) { return d.file("missing/a.gd"); }, false},
        {"target is a folder",
         [](const TempDir& d) {
             std::filesystem::create_directory(d.file("taken"));
             std::filesystem::create_directory(d.file("taken/x"));
             return d.file("taken");
         },
         false},
        {"disk full", [](const TempDir& d) { return d.file("a.gd"); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const std::string good = dir.file("a.gd");
        ASSERT_TRUE(save::writeFileAtomic(good, Bytes(10, 7)).ok());
        const std::string target = c.target(dir);
        const std::size_t before = entries(dir.path());

        rlimit saved{};
        ::getrlimit(RLIMIT_FSIZE, &saved);
        auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        if (c.limitFileSize) {
            rlimit small = saved;
            small.rlim_cur = 64;
            ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
        }
        const save::Status s = save::writeFileAtomic(target, Bytes(1000, 1));
        ::setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, oldHandler);

        EXPECT_FALSE(s.ok());
        EXPECT_FALSE(s.error().empty());
        EXPECT_EQ(fileBytes(good), Bytes(10, 7));
        EXPECT_EQ(entries(dir.path()), before);
    }
}

TEST(Files, EnsureFolderCreatesPrivateFoldersOnly) {
    TempDir dir;
    { std::ofstream(dir.file("plain")) << "x"; }
    struct Case {
        const char* what;
        std::string folder;
        bool ok;
    };
    const std::vector<Case> cases = {
        {"nested new folders", dir.file("a/b/c"), true},
        {"existing folder", dir.path(), true},
        {"a file in the way", dir.file("plain"), false},
        {"below a file", dir.file("plain/sub"), false},
        {"no folder", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(save::ensureFolder(c.folder).ok(), c.ok);
    }
    struct stat st {};
    ASSERT_EQ(::stat(dir.file("a/b").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

// Folder permissions do not bind root (CI runs as root), so the write runs on a thread of its
// own whose file-system user is "nobody": that drops root's right to override them for this
// thread only (setfsuid is per thread), and the rest of the process keeps its rights.
TEST(Files, ReadOnlyFolderRefusesTheWrite) {
    constexpr uid_t kNobody = 65534;
    TempDir dir;
    const std::string good = dir.file("a.gd");
    ASSERT_TRUE(save::writeFileAtomic(good, Bytes{5}).ok());
    ASSERT_EQ(::chmod(dir.path().c_str(), 0555), 0);  // anyone may look inside, nobody may write
    save::Status status;
    bool dropped = true;
    std::thread writer([&] {
        const bool root = ::geteuid() == 0;
        if (root) {
            ::setfsuid(kNobody);
            dropped = static_cast<uid_t>(::setfsuid(static_cast<uid_t>(-1))) == kNobody;  // reads it back
        }
        if (dropped) status = save::writeFileAtomic(good, Bytes{6});
        if (root) ::setfsuid(0);
    });
    writer.join();
    ::chmod(dir.path().c_str(), 0700);
    ASSERT_TRUE(dropped) << "could not write as an unprivileged user";
    EXPECT_FALSE(status.ok());
    EXPECT_NE(status.error().find("Permission denied"), std::string::npos) << status.error();
    EXPECT_EQ(fileBytes(good), Bytes{5});
    EXPECT_EQ(entries(dir.path()), 1u);  // no temporary file left behind
}

}  // namespace
