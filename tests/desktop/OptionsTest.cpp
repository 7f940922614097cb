/*
 * Checks parseOptions from both sides: one full command line whose values must land in r.options
 * with an empty r.error, and a table of bad argument lists that must give an exact error text. The
 * arguments go in as a list of strings without a program name. Messages are compared whole, so
 * rewording one in the parser means changing the table here too.
 */
#include "app/tebrun/Options.hpp"

#include <gtest/gtest.h>

using tebrun::parseOptions;

TEST(Options, ReadsEveryFlag) {
    auto r = parseOptions({"--lang", "es", "--data-dir", "/tmp/d", "--server", "ws://127.0.0.1:7350", "--headless",
                           "--script", "s.txt", "--seed", "42", "--screenshot", "o.png", "--size", "450x800",
                           "--puzzle-url", "https://example.invalid/p/1.json?v=2"});
    // Stops on a parse error and prints it, since the field checks below would only bury the
    // cause.
    ASSERT_TRUE(r.error.empty()) << r.error;
    EXPECT_EQ(r.options.lang, "es");
    EXPECT_EQ(r.options.dataDir, "/tmp/d");
    EXPECT_EQ(r.options.server, "ws://127.0.0.1:7350");
    EXPECT_TRUE(r.options.headless);
    EXPECT_EQ(r.options.script, "s.txt");
    // The seed may be absent, so its presence is asserted before it is dereferenced.
    ASSERT_TRUE(r.options.seed);
    EXPECT_EQ(*r.options.seed, 42u);
    EXPECT_EQ(r.options.screenshot, "o.png");
    EXPECT_EQ(r.options.width, 450);
    EXPECT_EQ(r.options.height, 800);
    EXPECT_EQ(r.options.puzzleUrl, "https://example.invalid/p/1.json?v=2");
}

// Refusal shared by the rows with a wrong scheme, a missing host or a space in the address. The
// row with a user name and password has its own text, which does not echo the address and so keeps
// the password out of the message.
std::string puzzleUrlError(const std::string& given) {
    return "--puzzle-url takes http://HOST/FILE or https://HOST/FILE, not \"" + given + "\"";
}

TEST(Options, RefusesWhatItCannotUse) {
    struct Case {
        std::vector<std::string> args;
        std::string error;
    } cases[] = {
        {{"--lang", "de"}, "--lang takes tr, en or es, not \"de\""},
        {{"--lang"}, "--lang needs a value"},
        {{"--seed", "-3"}, "--seed takes a whole number >= 0, not \"-3\""},
        {{"--seed", "12x"}, "--seed takes a whole number >= 0, not \"12x\""},
        {{"--server", "http://h:1"}, "--server takes ws://HOST:PORT, not \"http://h:1\""},
        {{"--size", "450"}, "--size takes WIDTHxHEIGHT, not \"450\""},
        {{"--fullscreen"}, "unknown flag \"--fullscreen\""},
        {{"--puzzle-url", "ftp://h/1.json"}, puzzleUrlError("ftp://h/1.json")},
        {{"--puzzle-url", "file:///etc/passwd"}, puzzleUrlError("file:///etc/passwd")},
        {{"--puzzle-url", "http://"}, puzzleUrlError("http://")},
        {{"--puzzle-url", "http:///1.json"}, puzzleUrlError("http:///1.json")},
        {{"--puzzle-url", "http://h/a b.json"}, puzzleUrlError("http://h/a b.json")},
        {{"--puzzle-url", "http://user:secret@h/1.json"},
         "--puzzle-url takes an address without a user name or password"},
    };
    for (const auto& c : cases) EXPECT_EQ(parseOptions(c.args).error, c.error);
    // An '@' after the host is part of the path, not a password.
    EXPECT_EQ(parseOptions({"--puzzle-url", "http://127.0.0.1:8080/files/a@2.json"}).error, "");
}
