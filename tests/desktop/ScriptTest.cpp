/*
 * Checks parseScript, which turns script text into a list of commands, one per line, skipping
 * comments and blank lines. The field that carries an argument depends on the command: object for
 * a target, text for words, number for a count or seconds, flag for true or false. A refused line
 * gives a message that starts with its line number. The commands are only parsed here, not run.
 */
#include "app/tebrun/Script.hpp"

#include <gtest/gtest.h>

using tebrun::CommandKind;
using tebrun::parseScript;

TEST(Script, ReadsEveryCommandWithItsLine) {
    auto s = parseScript(
        "# practice\n"
        "click menu/practice\n"
        "type \"form/user name\" Ayşe Yılmaz\n"
        "\n"
        "wait 1.5   # game seconds\n"
        "frames 3\n"
        "expect-text mainNumber \"<color=lime>125</color>\"\n"
        "expect-active çdKazan true\n"
        "expect-log Score Posted Successfully...\n"
        "screenshot out/board.png\n"
        "load Giriş 3\n"
        "dump\n"
        "dump numaralar[0]\n"
        "key Backspace\n");
    ASSERT_TRUE(s.error.empty()) << s.error;
    ASSERT_EQ(s.commands.size(), 12u);
    EXPECT_EQ(s.commands[0].kind, CommandKind::Click);
    EXPECT_EQ(s.commands[0].object, "menu/practice");
    EXPECT_EQ(s.commands[0].line, 2);
    // Quotes let an object name hold a space; the unquoted rest of the line becomes the text,
    // spaces included.
    EXPECT_EQ(s.commands[1].object, "form/user name");
    EXPECT_EQ(s.commands[1].text, "Ayşe Yılmaz");
    EXPECT_EQ(s.commands[2].kind, CommandKind::Wait);
    EXPECT_DOUBLE_EQ(s.commands[2].number, 1.5);
    EXPECT_EQ(s.commands[2].line, 5);
    EXPECT_EQ(s.commands[3].number, 3);
    EXPECT_EQ(s.commands[4].text, "<color=lime>125</color>");
    EXPECT_TRUE(s.commands[5].flag);
    EXPECT_EQ(s.commands[6].text, "Score Posted Successfully...");
    EXPECT_EQ(s.commands[7].text, "out/board.png");
    EXPECT_EQ(s.commands[8].text, "Giriş 3");
    // dump may stand without an object, which leaves the field empty instead of being an error.
    EXPECT_EQ(s.commands[9].object, "");
    EXPECT_EQ(s.commands[10].object, "numaralar[0]");
    EXPECT_EQ(s.commands[11].kind, CommandKind::Key);
    EXPECT_EQ(s.commands[11].text, "Backspace");
}

// Inside quotes a leading space is kept and '#' is plain text, while outside them '#' starts a
// comment, as in the wait line above.
TEST(Script, QuotedTextKeepsSpacesAndHashes) {
    auto s = parseScript("expect-text açılT2 \" 4 y.\"\nexpect-text a \"#1\"\n");
    ASSERT_TRUE(s.error.empty()) << s.error;
    EXPECT_EQ(s.commands[0].text, " 4 y.");
    EXPECT_EQ(s.commands[1].text, "#1");
}

// A good first line does not hide a bad second one. An unclosed quote counts as no object at all,
// so click gives the same message as when it stands alone.
TEST(Script, ABadLineIsNamed) {
    struct Case {
        const char* src;
        const char* error;
    } cases[] = {
        {"click a\nfly b\n", "line 2: unknown command \"fly\""},
        {"wait\n", "line 1: wait needs a number >= 0"},
        {"wait -1\n", "line 1: wait needs a number >= 0"},
        {"wait soon\n", "line 1: wait needs a number >= 0"},
        {"frames 2.5\n", "line 1: frames needs a whole number"},
        {"\n\nexpect-active x maybe\n", "line 3: expect-active takes true or false, not \"maybe\""},
        {"click\n", "line 1: click needs an object"},
        {"click a b\n", "line 1: click takes one object"},
        {"load\n", "line 1: load needs a screen name"},
        {"screenshot\n", "line 1: screenshot needs a file"},
        {"expect-log\n", "line 1: expect-log needs a text"},
        {"click \"unclosed\n", "line 1: click needs an object"},
        {"key\n", "line 1: key takes one key name"},
        {"key 1 2\n", "line 1: key takes one key name"},
    };
    for (const auto& c : cases) EXPECT_EQ(parseScript(c.src).error, c.error) << c.src;
}
