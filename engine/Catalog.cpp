#include "engine/Catalog.hpp"

#include <optional>

namespace engine {
namespace {

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// A quoted .po string with C escapes; nullopt (and why) when it is not one.
std::optional<std::string> unquote(std::string_view s, std::string& why) {
    if (s.size() < 2 || s.front() != '"' || s.back() != '"') {
        why = "a text must be in double quotes";
        return std::nullopt;
    }
    s = s.substr(1, s.size() - 2);
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        if (c == '"') {
            why = "a double quote inside a text must be written \\\"";
            return std::nullopt;
        }
        if (c != '\\') {
            out += c;
            continue;
        }
        if (++i == s.size()) {
            why = "the text ends in a lone backslash";
            return std::nullopt;
        }
        switch (s[i]) {
            case 'n':
                out += '\n';
                break;
            case 't':
                out += '\t';
                break;
            case 'r':
                out += '\r';
                break;
            case '"':
                out += '"';
                break;
            case '\\':
                out += '\\';
                break;
            default:
                why = std::string("unknown escape \\") + s[i];
                return std::nullopt;
        }
    }
    return out;
}

struct Pending {
    std::optional<std::string> context;
    std::optional<std::string> id;
    std::string idPlural;
    std::vector<std::string> forms;
    bool fuzzy{false};
    int line{0};  // where the entry starts
    bool any() const { return context || id || !forms.empty(); }
};

}  // namespace

base::Result<Catalog> Catalog::parse(std::string_view po) {
    Catalog cat;
    Pending cur;
    std::string* last = nullptr;  // the field a continuation line extends
    bool sawHeader = false;
    int lineNo = 0;
    auto fail = [&](std::string_view why, int at = 0) {
        return base::Error{"line " + std::to_string(at ? at : lineNo) + ": " + std::string(why)};
    };
    // Files the entry in hand; answers an error text, empty when fine.
    auto finish = [&]() -> std::string {
        if (!cur.any()) return {};
        if (!cur.id) return "an entry without msgid";
        if (cur.forms.empty()) return "an entry without msgstr";
        if (!cur.context && cur.id->empty()) {
            if (sawHeader) return "a second header";
            sawHeader = true;
            cat.header_ = cur.forms[0];
        } else {
            std::string key = cur.context ? *cur.context : *cur.id;
            Entry e{*cur.id, cur.idPlural, std::move(cur.forms), cur.fuzzy};
            if (!cat.entries_.emplace(std::move(key), std::move(e)).second) return "a second entry with the same key";
        }
        cur = Pending{};
        last = nullptr;
        return {};
    };

    std::size_t pos = 0;
    while (pos <= po.size()) {
        const std::size_t end = po.find('\n', pos);
        std::string_view line = trim(po.substr(pos, end == std::string_view::npos ? po.size() - pos : end - pos));
        pos = end == std::string_view::npos ? po.size() + 1 : end + 1;
        ++lineNo;
        if (lineNo == 1 && line.starts_with("\xEF\xBB\xBF")) line.remove_prefix(3);  // a byte-order mark
        if (line.empty()) continue;
        if (line.front() == '#') {
            if (line.starts_with("#,") && line.find("fuzzy") != std::string_view::npos) {
                const int at = cur.line;
                if (!cur.forms.empty())
                    if (auto why = finish(); !why.empty()) return fail(why, at);
                cur.fuzzy = true;
            }
            continue;
        }
        std::string why;
        if (line.front() == '"') {
            if (!last) return fail("a continuation line with no field before it");
            auto s = unquote(line, why);
            if (!s) return fail(why);
            *last += *s;
            continue;
        }
        const std::size_t space = line.find_first_of(" \t");
        if (space == std::string_view::npos) return fail("a keyword without its text");
        const std::string_view keyword = line.substr(0, space);
        auto s = unquote(trim(line.substr(space)), why);
        if (!s) return fail(why);
        // An entry starts at its msgctxt, or at a msgid with no msgctxt before it.
        if (keyword == "msgctxt" || (keyword == "msgid" && (!cur.forms.empty() || !cur.context))) {
            const int at = cur.line;
            if (auto err = finish(); !err.empty()) return fail(err, at);
            cur.line = lineNo;
        }
        if (keyword == "msgctxt") {
            cur.context = std::move(*s);
            last = &*cur.context;
        } else if (keyword == "msgid") {
            if (cur.id) return fail("a second msgid in one entry");
            cur.id = std::move(*s);
            last = &*cur.id;
        } else if (keyword == "msgid_plural") {
            if (!cur.id) return fail("msgid_plural before msgid");
            cur.idPlural = std::move(*s);
            last = &cur.idPlural;
        } else if (keyword == "msgstr") {
            if (!cur.forms.empty()) return fail("a second msgstr in one entry");
            cur.forms.push_back(std::move(*s));
            last = &cur.forms.back();
        } else if (keyword.starts_with("msgstr[") && keyword.ends_with("]")) {
            const std::string_view n = keyword.substr(7, keyword.size() - 8);
            if (n != std::to_string(cur.forms.size()))
                return fail("plural forms must come as msgstr[0], msgstr[1], ...");
            cur.forms.push_back(std::move(*s));
            last = &cur.forms.back();
        } else {
            return fail("unknown keyword \"" + std::string(keyword) + "\"");
        }
    }
    const int at = cur.line;
    if (auto err = finish(); !err.empty()) return fail(err, at);

    const std::string forms = cat.header("Plural-Forms");
    if (forms.find("nplurals=1") != std::string::npos)
        cat.rule_ = PluralRule::One;
    else if (forms.find("n > 1") != std::string::npos || forms.find("n>1") != std::string::npos)
        cat.rule_ = PluralRule::AboveOne;
    return cat;
}

const Catalog::Entry* Catalog::entry(std::string_view key) const {
    const auto it = entries_.find(key);
    return it == entries_.end() ? nullptr : &it->second;
}

std::string_view Catalog::text(std::string_view key) const {
    const Entry* e = entry(key);
    if (!e) return key;
    if (e->fuzzy || e->forms.empty() || e->forms[0].empty()) return e->source;
    return e->forms[0];
}

std::string_view Catalog::plural(std::string_view key, std::int64_t n) const {
    const Entry* e = entry(key);
    if (!e) return key;
    std::size_t form = 0;
    if (rule_ == PluralRule::NotOne) form = n != 1 ? 1 : 0;
    if (rule_ == PluralRule::AboveOne) form = n > 1 ? 1 : 0;
    const bool translated = !e->fuzzy && form < e->forms.size() && !e->forms[form].empty();
    if (translated) return e->forms[form];
    if (!e->fuzzy && !e->forms.empty() && !e->forms[0].empty()) return e->forms[0];
    return n != 1 && !e->sourcePlural.empty() ? e->sourcePlural : e->source;
}

std::string Catalog::header(std::string_view field) const {
    std::size_t pos = 0;
    while (pos < header_.size()) {
        const std::size_t end = header_.find('\n', pos);
        const std::string_view line =
            std::string_view(header_).substr(pos, end == std::string::npos ? std::string::npos : end - pos);
        pos = end == std::string::npos ? header_.size() : end + 1;
        if (line.size() > field.size() && line.starts_with(field) && line[field.size()] == ':')
            return std::string(trim(line.substr(field.size() + 1)));
    }
    return {};
}

std::string fillIn(std::string_view text, std::initializer_list<std::pair<std::string_view, std::string_view>> values) {
    std::string out;
    out.reserve(text.size() + 16);
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '{') {
            const std::size_t close = text.find('}', i);
            if (close != std::string_view::npos) {
                const std::string_view name = text.substr(i + 1, close - i - 1);
                bool found = false;
                for (const auto& [n, v] : values)
                    if (n == name) {
                        out += v;
                        found = true;
                        break;
                    }
                if (found) {
                    i = close + 1;
                    continue;
                }
            }
        }
        out += text[i++];
    }
    return out;
}

}  // namespace engine
