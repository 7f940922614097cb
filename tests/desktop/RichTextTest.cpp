#include "app/scene/RichText.hpp"

#include <gtest/gtest.h>

using tebrun::parseColor;
using tebrun::parseRichText;
using tebrun::plainText;
using tebrun::Rgba;

TEST(RichText, ColourAndSizeTagsMakeStyledRuns) {
    auto runs = parseRichText("<color=lightblue>BP: </color><size=26>120</size> y.");
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0].text, "BP: ");
    EXPECT_EQ(runs[0].color, (Rgba{173, 216, 230, 255}));
    EXPECT_FALSE(runs[0].size);
    EXPECT_EQ(runs[1].text, "120");
    EXPECT_FALSE(runs[1].color);
    EXPECT_EQ(runs[1].size, 26.0f);
    EXPECT_EQ(runs[2].text, " y.");
}

// The size tag closes first and the colour outlives it, so "c" keeps the colour but has no size.
// In the eight-digit form the last pair is alpha: hex 80 is 128.
TEST(RichText, NestedTagsInheritTheOuterStyle) {
    auto runs = parseRichText("<color=#FF000080>a<size=40>b</size>c</color>");
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[1].color, (Rgba{255, 0, 0, 128}));
    EXPECT_EQ(runs[1].size, 40.0f);
    EXPECT_EQ(runs[2].color, (Rgba{255, 0, 0, 128}));
    EXPECT_FALSE(runs[2].size);
}

// A closing tag is swallowed only if its opening tag was understood; otherwise both stay in the
// text.
TEST(RichText, TagsItCannotReadStayVisible) {
    struct Case {
        const char* in;
        const char* plain;
    } cases[] = {
        {"<color=nocolour>x</color>", "<color=nocolour>x</color>"},  // unknown colour: both tags shown
        {"a < b > c", "a < b > c"},
        {"</size>5", "</size>5"},  // closing without opening
        {"<size=abc>5", "<size=abc>5"},
        {"3 < 4", "3 < 4"},                                // no closing bracket
        {"Çok güzel, señor ĞŞİ", "Çok güzel, señor ĞŞİ"},  // UTF-8 passes through
        {"<color=lime>lime</color>", "lime"},
    };
    for (const auto& c : cases) EXPECT_EQ(plainText(c.in), c.plain) << c.in;
}

// The newline mark sits on the run that starts the new line, and the run's text holds no line
// break. plainText puts the break back.
TEST(RichText, NewlinesStartNewRuns) {
    auto runs = parseRichText("one\n<color=red>two</color>");
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_FALSE(runs[0].newline);
    EXPECT_TRUE(runs[1].newline);
    EXPECT_EQ(runs[1].text, "two");
    EXPECT_EQ(plainText("one\ntwo"), "one\ntwo");
}

// Names ignore case and may be quoted. Hex codes with five digits or non-hex letters give no
// colour, as does empty input.
TEST(RichText, ColourNames) {
    EXPECT_EQ(parseColor("lime"), (Rgba{0, 255, 0, 255}));
    EXPECT_EQ(parseColor("LIME"), (Rgba{0, 255, 0, 255}));
    EXPECT_EQ(parseColor("\"red\""), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(parseColor("#102030"), (Rgba{16, 32, 48, 255}));
    EXPECT_FALSE(parseColor("#12345"));
    EXPECT_FALSE(parseColor("#GG0000"));
    EXPECT_FALSE(parseColor(""));
}
