#pragma once
// What the service accepts as text: names and messages other players see, and their caps.

#include <cstddef>
#include <string_view>

namespace server {

// Texts other players see, counted as written in a frame (a quote or a backslash counts two): a
// display name and the "ad" of a ticker message at most `maxDisplayName` bytes, its "bas" at
// most `maxMessageText`, so that a full board of 100 such entries fits one 65,536-byte frame
// (`fitsOneFrame`). Other string attributes are capped at kMaxStringAttribute.
struct TextLimits {
    std::size_t maxDisplayName = 64;
    std::size_t maxMessageText = 320;
    // 100 entries of the ticker's board at these caps, with the fixed fields at their longest.
    bool fitsOneFrame() const { return 64 + 100 * (120 + 2 * maxDisplayName + maxMessageText) <= 65536; }
};
inline constexpr std::size_t kMaxStringAttribute = 4096;

// Bytes the text takes in a frame's string.
std::size_t encodedLength(std::string_view text);
// No C0 control character nor DEL (a user name).
bool plainText(std::string_view text);
// No control characters (C0, DEL, C1) nor line or paragraph separators; the game's own colour
// and size tags are ordinary text.
bool shownText(std::string_view text);

}  // namespace server
