#include "server/core/TextRules.hpp"

#include <algorithm>

namespace server {

std::size_t encodedLength(std::string_view text) {
    return text.size() + static_cast<std::size_t>(
                             std::count_if(text.begin(), text.end(), [](char c) { return c == '"' || c == '\\'; }));
}

bool plainText(std::string_view s) {
    return std::none_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; });
}

bool shownText(std::string_view s) {
    if (!plainText(s)) return false;
    for (std::size_t i = 0; i + 1 < s.size(); ++i) {
        const auto b0 = static_cast<unsigned char>(s[i]), b1 = static_cast<unsigned char>(s[i + 1]);
        if (b0 == 0xC2 && b1 >= 0x80 && b1 <= 0x9F) return false;  // U+0080..U+009F
        if (b0 == 0xE2 && i + 2 < s.size() && b1 == 0x80 &&
            (static_cast<unsigned char>(s[i + 2]) == 0xA8 || static_cast<unsigned char>(s[i + 2]) == 0xA9))
            return false;  // U+2028, U+2029
    }
    return true;
}

}  // namespace server
