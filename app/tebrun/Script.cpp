/*
 * Parses a test script, one command per line, into a list of typed commands that carry their line
 * numbers. Each line loses its comment and outer blanks, then its first word selects the branch
 * that reads and checks the arguments. Parsing stops at the first mistake, which is reported with
 * its line number, so a caller must look at the error before using the commands. It only builds
 * the list; nothing is executed here.
 */
#include "app/tebrun/Script.hpp"

#include <charconv>
#include <cmath>

namespace tebrun {
namespace {

// The carriage return is stripped too, so files with Windows line ends parse the same.
std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// Next word of `rest`, or a double-quoted phrase; advances `rest` past it.
bool nextToken(std::string_view& rest, std::string& out) {
    // A false result means either nothing left or a quote that is never closed; in both cases out
    // keeps its old value. An empty phrase "" counts as a token and gives true with an empty
    // string.
    rest = trim(rest);
    if (rest.empty()) return false;
    if (rest.front() == '"') {
        auto close = rest.find('"', 1);
        if (close == std::string_view::npos) return false;
        out = std::string(rest.substr(1, close - 1));
        rest.remove_prefix(close + 1);
        return true;
    }
    auto sp = rest.find_first_of(" \t");
    out = std::string(rest.substr(0, sp));
    rest = sp == std::string_view::npos ? std::string_view{} : rest.substr(sp);
    return true;
}

// For arguments that run to the end of the line. One outer pair of quotes is removed after
// trimming, so quoted text keeps its leading and trailing blanks, and quotes further inside stay.
std::string unquote(std::string_view s) {
    s = trim(s);
    if (s.size() >= 2 && s.front() == '"' && s.back() == '"') s = s.substr(1, s.size() - 2);
    return std::string(s);
}

// A '#' starts a comment unless it sits inside double quotes.
std::string_view stripComment(std::string_view line) {
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '"') quoted = !quoted;
        // The '#' must also begin a word, so a name such as Row#2 is kept whole.
        if (line[i] == '#' && !quoted && (i == 0 || line[i - 1] == ' ' || line[i - 1] == '\t'))
            return line.substr(0, i);
    }
    return line;
}

// The whole string has to be a finite number: "1.5s", "inf" and "nan" are refused. On failure out
// may already be changed ("12x" stores 12), so callers must check the result first.
bool toNumber(const std::string& s, double& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc{} && p == s.data() + s.size() && std::isfinite(out);
}

}  // namespace

// These words are the ones parseScript accepts, so a new kind needs an entry in both places. The
// "?" is reached only by a value outside the listed kinds.
std::string_view commandName(CommandKind kind) {
    switch (kind) {
        case CommandKind::Click:
            return "click";
        case CommandKind::Type:
            return "type";
        case CommandKind::Wait:
            return "wait";
        case CommandKind::Frames:
            return "frames";
        case CommandKind::ExpectText:
            return "expect-text";
        case CommandKind::ExpectActive:
            return "expect-active";
        case CommandKind::ExpectLog:
            return "expect-log";
        case CommandKind::Screenshot:
            return "screenshot";
        case CommandKind::Load:
            return "load";
        case CommandKind::Dump:
            return "dump";
        case CommandKind::CheckLabels:
            return "check-labels";
        case CommandKind::Key:
            return "key";
        case CommandKind::WaitUntil:
            return "wait-until";
    }
    return "?";
}

ParsedScript parseScript(std::string_view source) {
    ParsedScript out;
    int lineNo = 0;
    std::size_t pos = 0;
    // After the last line pos becomes size + 1, which ends the loop. Text ending in '\n' yields
    // one more empty line, which is skipped like any blank one.
    while (pos <= source.size() && out.error.empty()) {
        auto nl = source.find('\n', pos);
        std::string_view raw = source.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
        pos = nl == std::string_view::npos ? source.size() + 1 : nl + 1;
        // Counted before blank lines are skipped, so the numbers match what an editor shows.
        ++lineNo;
        std::string_view rest = trim(stripComment(raw));
        if (rest.empty()) continue;

        auto fail = [&](const std::string& why) { out.error = "line " + std::to_string(lineNo) + ": " + why; };
        std::string word;
        // The line is not blank, so this fails only on an unclosed quote. The word then stays
        // empty and is reported as an unknown command.
        nextToken(rest, word);
        Command c;
        c.line = lineNo;
        std::string arg;
        if (word == "click" || word == "type" || word == "expect-text" || word == "expect-active") {
            if (!nextToken(rest, c.object)) {
                fail(word + " needs an object");
                continue;
            }
            if (word == "click") {
                c.kind = CommandKind::Click;
                if (!trim(rest).empty()) fail("click takes one object");
            } else if (word == "type") {
                c.kind = CommandKind::Type;
                // An empty text is accepted here and for expect-text, unlike the commands below
                // that insist on one.
                c.text = unquote(rest);
            } else if (word == "expect-text") {
                c.kind = CommandKind::ExpectText;
                c.text = unquote(rest);
            } else {
                c.kind = CommandKind::ExpectActive;
                std::string v = unquote(rest);
                if (v != "true" && v != "false") {
                    fail("expect-active takes true or false, not \"" + v + "\"");
                    continue;
                }
                c.flag = v == "true";
            }
        } else if (word == "wait" || word == "frames") {
            c.kind = word == "wait" ? CommandKind::Wait : CommandKind::Frames;
            // The order matters: c.number is compared only after toNumber has succeeded. The last
            // test refuses trailing words, as in "wait 2 seconds".
            if (!nextToken(rest, arg) || !toNumber(arg, c.number) || c.number < 0 || !trim(rest).empty()) {
                fail(word + " needs a number >= 0");
                continue;
            }
            if (c.kind == CommandKind::Frames && c.number != std::floor(c.number)) {
                fail("frames needs a whole number");
                continue;
            }
            // The limit of 216000 applies to both commands, as seconds for wait and as a count for
            // frames.
            if (c.number > 3600 * 60) {
                fail(word + " is too long");
                continue;
            }
        } else if (word == "expect-log" || word == "screenshot" || word == "load") {
            c.kind = word == "expect-log"   ? CommandKind::ExpectLog
                     : word == "screenshot" ? CommandKind::Screenshot
                                            : CommandKind::Load;
            c.text = unquote(rest);
            if (c.text.empty()) {
                fail(word + " needs " +
                     (c.kind == CommandKind::Load         ? "a screen name"
                      : c.kind == CommandKind::Screenshot ? "a file"
                                                          : "a text"));
                continue;
            }
        } else if (word == "wait-until") {
            c.kind = CommandKind::WaitUntil;
            // The time limit comes first so that the text can run to the end of the line: in
            // "wait-until 5 Title Game over" the number is 5, the object Title and the text "Game
            // over".
            if (!nextToken(rest, arg) || !toNumber(arg, c.number) || c.number < 0 || c.number > 3600) {
                fail("wait-until needs a time limit in seconds (0 to 3600), then an object");
                continue;
            }
            if (!nextToken(rest, c.object)) {
                fail("wait-until needs an object after its time limit");
                continue;
            }
            c.text = unquote(rest);
            if (c.text.empty()) {
                fail("wait-until needs active, inactive or a text after its object");
                continue;
            }
        } else if (word == "dump") {
            c.kind = CommandKind::Dump;
            // The object is optional; without one it stays empty.
            nextToken(rest, c.object);
        } else if (word == "key") {
            c.kind = CommandKind::Key;
            if (!nextToken(rest, c.text) || !trim(rest).empty()) {
                fail("key takes one key name");
                continue;
            }
        } else if (word == "check-labels") {
            c.kind = CommandKind::CheckLabels;
            if (!trim(rest).empty()) fail("check-labels takes nothing");
        } else {
            fail("unknown command \"" + word + "\"");
            continue;
        }
        // Some branches report a mistake without leaving the loop body, for example click with a
        // second argument. This check keeps such a command out of the list.
        if (out.error.empty()) out.commands.push_back(std::move(c));
    }
    return out;
}

}  // namespace tebrun
