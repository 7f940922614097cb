#include "game/ui/OthersText.hpp"

#include <vector>

namespace others {
namespace {

// The label's own tags; anything else between "<" and ">" is ordinary text.
enum class Tag { None, OpenSize, OpenColor, OpenBold, Close };

struct Found {
    Tag tag{Tag::None};
    std::size_t length{0};
    std::string name;  // "size", "color", "b" for an open or close tag
};

Found tagAt(std::string_view s, std::size_t i) {
    if (s[i] != '<') return {};
    const std::size_t end = s.find('>', i);
    if (end == std::string_view::npos) return {};
    const std::string_view inner = s.substr(i + 1, end - i - 1);
    const std::size_t length = end - i + 1;
    if (inner == "b") return {Tag::OpenBold, length, "b"};
    if (inner.starts_with("size=")) return {Tag::OpenSize, length, "size"};
    if (inner.starts_with("color=")) return {Tag::OpenColor, length, "color"};
    if (inner == "/b" || inner == "/size" || inner == "/color")
        return {Tag::Close, length, std::string(inner.substr(1))};
    return {};
}

bool continuation(unsigned char c) { return (c & 0xC0) == 0x80; }

}  // namespace

std::string clampSizeTags(std::string_view text, int maxSize) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const Found f = tagAt(text, i);
        if (f.tag != Tag::OpenSize) {
            out += text[i++];
            continue;
        }
        const std::string_view value = text.substr(i + 6, f.length - 7);
        bool digits = !value.empty() && value.size() <= 6;
        long n = 0;
        for (char c : value) {
            if (c < '0' || c > '9') digits = false;
            if (digits) n = n * 10 + (c - '0');
        }
        if (digits && n <= maxSize)
            out.append(text.substr(i, f.length));
        else
            out += "<size=" + std::to_string(maxSize) + ">";
        i += f.length;
    }
    return out;
}

std::string shown(std::string_view text, std::size_t maxChars, int maxSize) {
    const std::string clamped = clampSizeTags(text, maxSize);
    const std::string_view s = clamped;
    std::string out;
    std::vector<std::string> open;  // tags open at the cut, innermost last
    std::size_t chars = 0;
    for (std::size_t i = 0; i < s.size();) {
        const Found f = tagAt(s, i);
        if (f.tag != Tag::None) {
            if (f.tag == Tag::Close) {
                for (std::size_t k = open.size(); k-- > 0;)
                    if (open[k] == f.name) {
                        open.erase(open.begin() + static_cast<std::ptrdiff_t>(k));
                        break;
                    }
            } else {
                open.push_back(f.name);
            }
            out.append(s.substr(i, f.length));
            i += f.length;
            continue;
        }
        if (chars == maxChars) {
            out += "…";
            for (std::size_t k = open.size(); k-- > 0;) out += "</" + open[k] + ">";
            return out;
        }
        std::size_t n = 1;
        while (i + n < s.size() && continuation(static_cast<unsigned char>(s[i + n]))) ++n;
        out.append(s.substr(i, n));
        i += n;
        ++chars;
    }
    return out;
}

}  // namespace others
