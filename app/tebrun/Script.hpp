#pragma once
// The player's script language: one command a line, '#' starts a comment.
//   click OBJECT | type OBJECT TEXT | wait SECONDS | frames N | expect-text OBJECT TEXT
//   expect-active OBJECT true|false | expect-log TEXT | screenshot FILE | load SCREEN | dump [OBJECT]
//   check-labels (every label on screen fits its rectangle and overlaps no label beside it)
//   key NAME (a key pressed outside a text field, by its keyboard-play name: 1, +, Backspace, ...)
//   wait-until SECONDS OBJECT active|inactive|TEXT (frames until it holds, at most SECONDS of game time)
// OBJECT is a path from the screen root ("menu/practice") or a unique bare name; either may be
// written in double quotes. TEXT is the rest of the line, quotes around it removed.
#include <string>
#include <string_view>
#include <vector>

namespace tebrun {

enum class CommandKind {
    Click,
    Type,
    Wait,
    Frames,
    ExpectText,
    ExpectActive,
    ExpectLog,
    Screenshot,
    Load,
    Dump,
    CheckLabels,
    Key,
    WaitUntil
};

struct Command {
    CommandKind kind{};
    int line{0};
    std::string object;  // click, type, expect-text, expect-active, wait-until, dump (may be empty)
    std::string text;    // type, expect-text, expect-log, screenshot, load, key, wait-until (the state or text)
    double number{0};    // wait (seconds), frames (count), wait-until (the limit in seconds)
    bool flag{false};    // expect-active
};

struct ParsedScript {
    std::vector<Command> commands;
    std::string error;  // "line N: ..." for the first line that cannot be read
};

ParsedScript parseScript(std::string_view source);

std::string_view commandName(CommandKind kind);

}  // namespace tebrun
