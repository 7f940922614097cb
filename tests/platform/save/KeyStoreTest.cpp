/*
 * Checks that text given to KeyStore::protect() comes back from reveal(), and that the key file
 * both depend on is created, guarded and kept as it should be. Stores are built over folders
 * inside a TempDir, and the tests then look at the key file on disk through its path, mode and
 * size. Order matters: protect() brings the key into being, and a store that has not done so has
 * nothing to reveal with. The last test changes the environment of the whole process instead, and
 * puts it back.
 */
#include "platform/save/KeyStore.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <cstdlib>
#include <fstream>

#include "tests/support/TempDir.hpp"

namespace {

using support::TempDir;

using save::KeyStore;

// Masks off the file type, so a regular file with mode 0100600 gives 0600. If stat() fails, the
// zeroed struct yields 0 and the caller's comparison fails too.
mode_t modeOf(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    return st.st_mode & 0777;
}

TEST(KeyStore, ProtectCreatesAPrivateKeyOnFirstUseAndReveals) {
    TempDir dir;
    const KeyStore keys(dir.file("config/tebrun"));
    EXPECT_FALSE(std::filesystem::exists(keys.keyPath()));
    for (const std::string& clear : std::vector<std::string>{"", "s3cret", "şifre-ğüİı", std::string(300, 'p')}) {
        SCOPED_TRACE(clear);
        auto stored = keys.protect(clear);
        ASSERT_TRUE(stored.ok()) << stored.error();
        EXPECT_TRUE(KeyStore::isProtected(stored.value()));
        // find("") returns 0, not npos, so the check would fail for the empty value.
        if (!clear.empty()) {
            EXPECT_EQ(stored.value().find(clear), std::string::npos);
        }
        auto back = keys.reveal(stored.value());
        ASSERT_TRUE(back.ok()) << back.error();
        EXPECT_EQ(back.value(), clear);
    }
    EXPECT_EQ(modeOf(keys.keyPath()), 0600u);
    EXPECT_EQ(modeOf(keys.folder()), 0700u);
    EXPECT_EQ(std::filesystem::file_size(keys.keyPath()), 32u);
}

TEST(KeyStore, SameValueProtectsDifferentlyEachTime) {
    TempDir dir;
    const KeyStore keys(dir.path());
    auto a = keys.protect("same");
    auto b = keys.protect("same");
    ASSERT_TRUE(a.ok() && b.ok());
    EXPECT_NE(a.value(), b.value());  // fresh nonce every time
}

TEST(KeyStore, RevealFailsWhereItMust) {
    TempDir dir;
    const KeyStore home(dir.file("home"));
    const KeyStore other(dir.file("other"));
    const KeyStore fresh(dir.file("fresh"));
    auto stored = home.protect("hunter2");
    ASSERT_TRUE(stored.ok());
    // Without this call `other` would fail for lack of a key, as `fresh` does, and the wrong-key
    // case would go untested.
    ASSERT_TRUE(other.protect("x").ok());  // the other installation has a key of its own

    std::string flipped = stored.value();
    // Picks whichever of 'A' and 'B' is not there already, so the text really changes. Both belong
    // to the base64 alphabet, so the altered text is not refused for a stray character.
    flipped[flipped.size() / 2] = flipped[flipped.size() / 2] == 'A' ? 'B' : 'A';
    struct Case {
        const char* what;
        const KeyStore& keys;
        std::string stored;
    };
    const std::vector<Case> cases = {
        {"key of another installation", other, stored.value()},
        {"installation without a key", fresh, stored.value()},
        {"altered ciphertext", home, flipped},
        {"marker without data", home, std::string(KeyStore::kMarker)},
        {"not base64", home, std::string(KeyStore::kMarker) + "!!!!"},
        {"clear value", home, "hunter2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto r = c.keys.reveal(c.stored);
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.error().find("hunter2"), std::string::npos);  // the reason never carries the secret
    }
    EXPECT_FALSE(std::filesystem::exists(dir.file("fresh/save.key")));  // reveal never creates a key
}

TEST(KeyStore, BrokenKeyFileIsReportedAndKept) {
    TempDir dir;
    const KeyStore keys(dir.path());
    { std::ofstream(keys.keyPath()) << "short"; }
    ::chmod(keys.keyPath().c_str(), 0600);
    // Five bytes stand where a 32-byte key belongs, while the mode is already 0600, so the content
    // is what gets refused.
    EXPECT_FALSE(keys.protect("x").ok());
    std::ifstream in(keys.keyPath());
    std::string content((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(content, "short");  // never replaced: values protected with it would be lost
}

TEST(KeyStore, WidenedKeyFileIsNarrowedAgain) {
    TempDir dir;
    const KeyStore keys(dir.path());
    auto stored = keys.protect("pw");
    ASSERT_TRUE(stored.ok());
    ::chmod(keys.keyPath().c_str(), 0644);
    // reveal() is the one store call between widening the mode and checking it, so the narrowing
    // happens on reading too.
    auto back = keys.reveal(stored.value());
    ASSERT_TRUE(back.ok()) << back.error();
    EXPECT_EQ(back.value(), "pw");
    EXPECT_EQ(modeOf(keys.keyPath()), 0600u);
}

TEST(KeyStore, DefaultFolderFollowsTheEnvironment) {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    const char* home = std::getenv("HOME");
    // Copied because setenv() may invalidate what getenv() returned. The two pointers serve later
    // as null tests, telling an unset variable from an empty one.
    const std::string savedXdg = xdg ? xdg : "", savedHome = home ? home : "";
    struct Case {
        const char* xdg;
        const char* home;
        std::string want;
    };
    const std::vector<Case> cases = {
        {"/x/cfg", "/home/u", "/x/cfg/tebrun"},
        {nullptr, "/home/u", "/home/u/.config/tebrun"},
        {"relative", "/home/u", "/home/u/.config/tebrun"},  // a relative XDG_CONFIG_HOME is ignored
        {nullptr, nullptr, ""},
    };
    for (const auto& c : cases) {
        // Both variables are set or removed in each round, so nothing carries over from the case
        // before.
        c.xdg ? ::setenv("XDG_CONFIG_HOME", c.xdg, 1) : ::unsetenv("XDG_CONFIG_HOME");
        c.home ? ::setenv("HOME", c.home, 1) : ::unsetenv("HOME");
        EXPECT_EQ(KeyStore::defaultFolder(), c.want);
    }
    xdg ? ::setenv("XDG_CONFIG_HOME", savedXdg.c_str(), 1) : ::unsetenv("XDG_CONFIG_HOME");
    home ? ::setenv("HOME", savedHome.c_str(), 1) : ::unsetenv("HOME");
}

}  // namespace
