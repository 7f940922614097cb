#pragma once
// A translation catalog: one language's texts read from a gettext .po file, the format
// translators' tools edit. Every entry is keyed by its msgctxt; msgid is the source-language text
// (what a translator translates from) and msgstr this language's text:
//
//   #. the level panel's second line; {count} and {seconds} are numbers
//   msgctxt "level.questions"
//   msgid "{count} question in {seconds} seconds."
//   msgid_plural "{count} questions in {seconds} seconds."
//   msgstr[0] "{count} soru, {seconds} saniye"
//
// An empty msgstr, or an entry marked "#, fuzzy", reads as its msgid (gettext's fallback to the
// source). Plural entries pick msgstr[0] or msgstr[1] by the header's Plural-Forms: nplurals=1
// always takes [0]; with two forms, "plural=(n != 1)" (the default) or "plural=(n > 1)".
// Parsing never throws; a malformed line is an error that names the line.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "base/Result.hpp"

namespace engine {

class Catalog {
public:
    struct Entry {
        std::string source;              // msgid
        std::string sourcePlural;        // msgid_plural, empty when the entry has one form
        std::vector<std::string> forms;  // msgstr, or msgstr[0], msgstr[1], ...
        bool fuzzy{false};
    };

    static base::Result<Catalog> parse(std::string_view po);

    // The text for the key, or the key itself when the catalog has no such entry (so that a
    // missing text shows as its name on screen and in tests instead of as nothing).
    [[nodiscard]] std::string_view text(std::string_view key) const;
    // The form for the count n of a plural entry (a one-form entry answers its text).
    [[nodiscard]] std::string_view plural(std::string_view key, std::int64_t n) const;
    [[nodiscard]] bool has(std::string_view key) const { return entries_.find(key) != entries_.end(); }
    [[nodiscard]] const Entry* entry(std::string_view key) const;
    [[nodiscard]] const std::map<std::string, Entry, std::less<>>& entries() const { return entries_; }
    // The header's value of a field ("Language", "Plural-Forms"), empty when absent.
    [[nodiscard]] std::string header(std::string_view field) const;

private:
    enum class PluralRule : std::uint8_t { One, NotOne, AboveOne };
    std::map<std::string, Entry, std::less<>> entries_;
    std::string header_;
    PluralRule rule_{PluralRule::NotOne};
};

// Puts values into a catalog text: "{name}" becomes the value named name; an unknown name stays
// as written, so a translator's typo shows instead of vanishing.
std::string fillIn(std::string_view text, std::initializer_list<std::pair<std::string_view, std::string_view>> values);

}  // namespace engine
