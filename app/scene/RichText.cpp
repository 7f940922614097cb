#include "app/scene/RichText.hpp"

#include <algorithm>
#include <cctype>

#include "base/FloatText.hpp"

namespace tebrun {
namespace {

struct Named {
    std::string_view name;
    Rgba rgba;
};

// The colour names labels use, with the usual web values.
constexpr Named kNamed[] = {
    {"aqua", {0, 255, 255}},    {"black", {0, 0, 0}},       {"blue", {0, 0, 255}},          {"brown", {165, 42, 42}},
    {"cyan", {0, 255, 255}},    {"darkblue", {0, 0, 160}},  {"fuchsia", {255, 0, 255}},     {"green", {0, 128, 0}},
    {"grey", {128, 128, 128}},  {"gray", {128, 128, 128}},  {"lightblue", {173, 216, 230}}, {"lime", {0, 255, 0}},
    {"magenta", {255, 0, 255}}, {"maroon", {128, 0, 0}},    {"navy", {0, 0, 128}},          {"olive", {128, 128, 0}},
    {"orange", {255, 165, 0}},  {"purple", {128, 0, 128}},  {"red", {255, 0, 0}},           {"silver", {192, 192, 192}},
    {"teal", {0, 128, 128}},    {"white", {255, 255, 255}}, {"yellow", {255, 255, 0}},
};

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

struct Style {
    std::optional<Rgba> color;
    std::optional<float> size;
    bool bold{false};
};

}  // namespace

std::optional<Rgba> parseColor(std::string_view name) {
    if (name.size() >= 2 && (name.front() == '"' || name.front() == '\'') && name.back() == name.front())
        name = name.substr(1, name.size() - 2);
    if (!name.empty() && name[0] == '#') {
        if (name.size() != 7 && name.size() != 9) return std::nullopt;
        std::uint8_t v[4] = {0, 0, 0, 255};
        for (std::size_t i = 1, k = 0; i < name.size(); i += 2, ++k) {
            int hi = hexDigit(name[i]), lo = hexDigit(name[i + 1]);
            if (hi < 0 || lo < 0) return std::nullopt;
            v[k] = static_cast<std::uint8_t>(hi * 16 + lo);
        }
        return Rgba{v[0], v[1], v[2], v[3]};
    }
    std::string lower(name);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const auto& n : kNamed)
        if (n.name == lower) return n.rgba;
    return std::nullopt;
}

std::vector<TextRun> parseRichText(std::string_view text) {
    std::vector<TextRun> runs;
    std::vector<Style> stack{Style{}};
    std::string pending;
    bool pendingNewline = false;

    // A style change keeps a pending line break for the text that follows it.
    auto flush = [&](bool atEnd = false) {
        if (pending.empty() && !(atEnd && pendingNewline)) return;
        const Style& s = stack.back();
        runs.push_back(TextRun{pending, s.color, s.size, s.bold, pendingNewline});
        pending.clear();
        pendingNewline = false;
    };
    // A closing tag only closes what is open; a stray one is shown as text.
    auto closeTag = [&](std::string_view tag) {
        if (stack.size() <= 1) return false;
        flush();
        stack.pop_back();
        (void)tag;
        return true;
    };

    std::size_t i = 0;
    while (i < text.size()) {
        char c = text[i];
        if (c == '\n') {
            flush(true);
            pendingNewline = true;
            ++i;
            continue;
        }
        if (c == '<') {
            auto end = text.find('>', i);
            if (end != std::string_view::npos) {
                std::string_view tag = text.substr(i + 1, end - i - 1);
                bool handled = false;
                if (tag.rfind("color=", 0) == 0) {
                    if (auto col = parseColor(tag.substr(6))) {
                        flush();
                        Style s = stack.back();
                        s.color = col;
                        stack.push_back(s);
                        handled = true;
                    }
                } else if (tag.rfind("size=", 0) == 0) {
                    std::string_view num = tag.substr(5);
                    float v = 0;
                    const std::size_t read = base::parseFloat(num, v);
                    if (read > 0 && read == num.size() && v > 0 && v < 1000) {
                        flush();
                        Style s = stack.back();
                        s.size = v;
                        stack.push_back(s);
                        handled = true;
                    }
                } else if (tag == "b") {
                    flush();
                    Style s = stack.back();
                    s.bold = true;
                    stack.push_back(s);
                    handled = true;
                } else if (tag == "/color" || tag == "/size" || tag == "/b") {
                    handled = closeTag(tag);
                }
                if (handled) {
                    i = end + 1;
                    continue;
                }
            }
        }
        pending.push_back(c);
        ++i;
    }
    flush(true);
    return runs;
}

std::string plainText(std::string_view text) {
    std::string out;
    for (const auto& r : parseRichText(text)) {
        if (r.newline) out.push_back('\n');
        out += r.text;
    }
    return out;
}

}  // namespace tebrun
