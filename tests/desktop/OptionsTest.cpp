#include "app/tebrun/Options.hpp"

#include <gtest/gtest.h>

using tebrun::parseOptions;

TEST(Options, ReadsEveryFlag) {
    auto r = parseOptions({"--lang", "es", "--data-dir", "/tmp/d", "--server", "ws://127.0.0.1:7350", "--headless",
                           "--script", "s.txt", "--seed", "42", "--screenshot", "o.png", "--size", "450x800"});
    ASSERT_TRUE(r.error.empty()) << r.error;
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
}

TEST(Options, RefusesWhatItCannotUse) {
    struct Case {
        std::vector<std::string> args;
        const char* error;
    } cases[] = {
        {{"--lang", "de"}, "--lang takes tr, en or es, not \"de\""},
        {{"--lang"}, "--lang needs a value"},
        {{"--seed", "-3"}, "--seed takes a whole number >= 0, not \"-3\""},
        {{"--seed", "12x"}, "--seed takes a whole number >= 0, not \"12x\""},
        {{"--server", "http://h:1"}, "--server takes ws://HOST:PORT, not \"http://h:1\""},
        {{"--size", "450"}, "--size takes WIDTHxHEIGHT, not \"450\""},
        {{"--fullscreen"}, "unknown flag \"--fullscreen\""},
    };
    for (const auto& c : cases) EXPECT_EQ(parseOptions(c.args).error, c.error);
}
