#include "game/ui/OthersText.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "base/FloatText.hpp"

namespace others {
namespace {

// A tag the labels read: "color=...", "size=N", "b" and their closers.
enum class Tag { None, Open, Close };

// Colour values the labels read: a name or #RRGGBB(AA). The names are checked by the renderer;
// here any word of letters counts, since an unknown one is shown as text there and so opens
// nothing: such a tag is dropped (see below) so that the two never disagree.
bool colourWord(std::string_view v) {
    if (v.empty()) return false;
    if (v[0] == '#') {
        if (v.size() != 7 && v.size() != 9) return false;
        return std::all_of(v.begin() + 1, v.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
    }
    return std::all_of(v.begin(), v.end(), [](char c) { return std::isalpha(static_cast<unsigned char>(c)); });
}

bool utf8Continuation(unsigned char c) { return (c & 0xC0) == 0x80; }

}  // namespace

std::string othersText(std::string_view text, Limits limits) {
    std::string out;
    out.reserve(text.size() + 16);
    std::size_t open = 0;   // tags this text opened and has not closed
    std::size_t shown = 0;  // characters shown so far
    bool cut = false;
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '<') {
            const std::size_t end = text.find('>', i);
            if (end != std::string_view::npos) {
                const std::string_view tag = text.substr(i + 1, end - i - 1);
                Tag kind = Tag::None;
                std::string keep;
                if (tag.rfind("size=", 0) == 0) {
                    const std::string_view num = tag.substr(5);
                    float v = 0;
                    const std::size_t read = base::parseFloat(num, v);
                    // Any size=... is markup to the labels or not at all: a readable one is
                    // clamped, an unreadable one dropped.
                    kind = Tag::Open;
                    if (read > 0 && read == num.size() && v > 0 && v < 1000) {
                        const int n = std::clamp(static_cast<int>(std::lround(v)), 1, limits.maxSize);
                        keep = "<size=" + std::to_string(n) + ">";
                    }
                } else if (tag.rfind("color=", 0) == 0) {
                    kind = Tag::Open;
                    std::string_view value = tag.substr(6);
                    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
                        value.back() == value.front())
                        value = value.substr(1, value.size() - 2);
                    // Only a plain name or hex value is kept, unquoted: what the labels read.
                    if (colourWord(value)) keep = "<color=" + std::string(value) + ">";
                } else if (tag == "b") {
                    kind = Tag::Open;
                    keep = "<b>";
                } else if (tag == "/size" || tag == "/color" || tag == "/b") {
                    kind = Tag::Close;
                    if (open > 0) keep = "<" + std::string(tag) + ">";
                }
                if (kind != Tag::None) {
                    if (!keep.empty()) {
                        out += keep;
                        if (kind == Tag::Open) ++open;
                        if (kind == Tag::Close) --open;
                    }
                    i = end + 1;
                    continue;
                }
            }
        }
        // One character (a whole UTF-8 sequence).
        std::size_t len = 1;
        while (i + len < text.size() && utf8Continuation(static_cast<unsigned char>(text[i + len]))) ++len;
        if (shown == limits.maxChars) {
            cut = true;
            break;
        }
        out.append(text.substr(i, len));
        ++shown;
        i += len;
    }
    if (cut) out += "…";
    // The closers match what is open by count: the labels close the innermost tag whatever its name.
    while (open > 0) {
        out += "</size>";
        --open;
    }
    return out;
}

}  // namespace others
