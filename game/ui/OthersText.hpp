#pragma once
// Text another player wrote (a display name, a ticker message), made safe to put inside the
// game's own rich text. Players may colour and size their texts with the labels' tags, but such
// a text must never break the layout it is shown in:
//   - every <size=N> is clamped to `maxSize` (a size the label has room for), and one the
//     labels would not read as a tag (no number, 0, 1000 or more) is left out;
//   - a closing tag that closes nothing the text itself opened is left out (it would close the
//     game's own tags around the text), and whatever the text leaves open is closed at its end;
//   - at most `maxChars` characters are shown (tags do not count); a longer text ends in "…".
// Everything else, the game's colour and bold tags among it, is kept as written.
//
//   name = othersText(entry.displayName, {.maxSize = 30, .maxChars = 14});
#include <string>
#include <string_view>

namespace others {

struct Limits {
    int maxSize{30};           // largest <size=N> kept
    std::size_t maxChars{24};  // characters shown, tags not counted
};

std::string othersText(std::string_view text, Limits limits = {});

}  // namespace others
