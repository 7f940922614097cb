#include "app/tebrun/Options.hpp"

#include <gtest/gtest.h>

using tebrun::parseOptions;

TEST(Options, ReadsEveryFlag) {
    auto r = parseOptions({"--lang",
                           "es",
                           "--data-dir",
                           "/tmp/d",
                           "--server",
                           "ws://127.0.0.1:7350",
                           "--headless",
                           "--script",
                           "s.txt",
                           "--seed",
                           "42",
                           "--screenshot",
                           "o.png",
                           "--size=450x800",
                           "--puzzle-url",
                           "https://example.invalid/p/1.json?v=2",
                           "--date",
                           "2026-12-24",
                           "--adverts",
                           "off",
                           "--advert-load-seconds",
                           "0.5",
                           "--interstitial-every=0"});
    ASSERT_FALSE(r.outcome.exitCode) << r.outcome.err;
    EXPECT_EQ(r.options.lang, "es");
    EXPECT_EQ(r.options.dataDir, "/tmp/d");
    EXPECT_EQ(r.options.server, "ws://127.0.0.1:7350");
    EXPECT_TRUE(r.options.headless);
    EXPECT_EQ(r.options.script, "s.txt");
    ASSERT_TRUE(r.options.seed);
    EXPECT_EQ(*r.options.seed, 42u);
    EXPECT_EQ(r.options.screenshot, "o.png");
    EXPECT_EQ(r.options.width, 450);
    EXPECT_EQ(r.options.height, 800);
    EXPECT_EQ(r.options.puzzleUrl, "https://example.invalid/p/1.json?v=2");
    EXPECT_EQ(r.options.day, 20811);  // days from 1970-01-01
    EXPECT_FALSE(r.options.adverts);
    EXPECT_DOUBLE_EQ(r.options.advertLoadSeconds, 0.5);
    EXPECT_EQ(r.options.interstitialEvery, 0);
}

TEST(Options, RefusesWhatItCannotUseWithExit2AndTheUsage) {
    struct Case {
        std::vector<std::string> args;
        std::string error;  // in what goes to standard error
    } cases[] = {
        {{"--lang", "de"}, "--lang: takes tr, en or es, not \"de\""},
        {{"--lang"}, "--lang: 1 required"},
        {{"--seed", "-3"}, "--seed: takes a whole number >= 0, not \"-3\""},
        {{"--seed", "12x"}, "--seed: takes a whole number >= 0, not \"12x\""},
        {{"--server", "http://h:1"}, "--server: takes ws://HOST:PORT or wss://HOST[:PORT], not \"http://h:1\""},
        {{"--size", "450"}, "--size: takes WIDTHxHEIGHT, not \"450\""},
        {{"--frames", "0"}, "--frames: Value 0 not in range 1 to 1000000"},
        {{"--date", "2026-02-30"}, "--date: takes a day as YYYY-MM-DD, not \"2026-02-30\""},
        {{"--advert-load-seconds", "61"}, "--advert-load-seconds: takes seconds from 0 to 60, not \"61\""},
        {{"--bogus"}, "The following argument was not expected: --bogus"},
        {{"--puzzle-url", "ftp://h/1.json"}, "takes http://HOST/FILE or https://HOST/FILE, not \"ftp://h/1.json\""},
        {{"--puzzle-url", "file:///etc/passwd"}, "not \"file:///etc/passwd\""},
        {{"--puzzle-url", "http://"}, "not \"http://\""},
        {{"--puzzle-url", "http:///1.json"}, "not \"http:///1.json\""},
        {{"--puzzle-url", "http://h/a b.json"}, "not \"http://h/a b.json\""},
        {{"--puzzle-url", "http://user:secret@h/1.json"}, "takes an address without a user name or password"},
    };
    for (const auto& c : cases) {
        const auto r = parseOptions(c.args);
        EXPECT_EQ(r.outcome.exitCode, 2) << c.args[0];
        EXPECT_NE(r.outcome.err.find(c.error), std::string::npos) << r.outcome.err;
        EXPECT_NE(r.outcome.err.find("Usage: tebrun"), std::string::npos) << r.outcome.err;
        EXPECT_EQ(r.outcome.out, "");
    }
    // An '@' after the host is part of the path, not a password.
    EXPECT_FALSE(parseOptions({"--puzzle-url", "http://127.0.0.1:8080/files/a@2.json"}).outcome.exitCode);
}

TEST(Options, HelpAndVersionGoToStandardOutputWithExit0) {
    const auto help = parseOptions({"--help"});
    EXPECT_EQ(help.outcome.exitCode, 0);
    EXPECT_EQ(help.outcome.err, "");
    EXPECT_NE(help.outcome.out.find("--interstitial-every N:INT in [0 - 1000]=3"), std::string::npos)
        << help.outcome.out;  // a default
    const auto version = parseOptions({"--version"});
    EXPECT_EQ(version.outcome.exitCode, 0);
    EXPECT_EQ(version.outcome.out.rfind("tebrun 0.", 0), 0u) << version.outcome.out;
    EXPECT_NE(version.outcome.out.find("(commit "), std::string::npos) << version.outcome.out;
}
