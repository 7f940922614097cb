#pragma once
// Texts that come from other players (display names in the duel list and panels, on the boards,
// in the ticker) as this game may show them. The server lets the game's own colour and size tags
// through as plain text, so another player could write "<size=400>" into a name and cover the
// screen: here every size tag is lowered to a small maximum, and the visible text is cut to a
// number of characters so that a name never runs past its label. The leaderboards show names
// through the same helper.
//
//   label->text = others::shown(entry.displayName);              // "Ayşe", "<size=40>BIG</size>"
#include <cstddef>
#include <string>
#include <string_view>

namespace others {

inline constexpr int kMaxTagSize = 40;            // largest <size=N> another player's text keeps
inline constexpr std::size_t kMaxNameChars = 14;  // visible characters of a name on one label

// Every "<size=N>" with N above maxSize (or unreadable) becomes "<size=maxSize>".
std::string clampSizeTags(std::string_view text, int maxSize = kMaxTagSize);

// clampSizeTags, then the visible characters (tags do not count) cut to maxChars, the cut marked
// with "…" and the tags left open closed again.
std::string shown(std::string_view text, std::size_t maxChars = kMaxNameChars, int maxSize = kMaxTagSize);

}  // namespace others
