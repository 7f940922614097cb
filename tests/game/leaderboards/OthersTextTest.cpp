// Another player's text inside the game's rich text: sizes clamped, closers that would close the
// game's own tags dropped, open tags closed, the length cut.
#include <gtest/gtest.h>

#include "game/ui/OthersText.hpp"

namespace {

TEST(OthersText, KeepsTheLayoutWhateverThePlayerWrote) {
    struct Case {
        const char* name;
        const char* in;
        const char* out;
    };
    const others::Limits limits{.maxSize = 28, .maxChars = 8};
    const Case cases[] = {
        {"plain", "Ayşe", "Ayşe"},
        {"a size above the cap", "<size=200>X</size>", "<size=28>X</size>"},
        {"a size below it stays", "<size=12>x</size>", "<size=12>x</size>"},
        {"a fractional size", "<size=40.5>x", "<size=28>x</size>"},
        {"a size the labels do not read is dropped", "<size=0>a<size=abc>b<size=1000>c", "abc"},
        {"a closer of the game's own tags", "a</size></color>b", "ab"},
        {"colours and bold kept, closed at the end", "<color=red><b>kırmızı", "<color=red><b>kırmızı</size></size>"},
        {"a hex colour", "<color=#FF00AA>x</color>", "<color=#FF00AA>x</color>"},
        {"a quoted colour is written plain", "<color=\"red\">x</color>", "<color=red>x</color>"},
        {"a colour with odd characters is dropped", "<color=red;x>y", "y"},
        {"not a tag", "a<3 b>c", "a<3 b>c"},
        {"cut after eight characters, tags not counted", "<b>abcdefghijk</b>", "<b>abcdefgh…</size>"},
        {"letters beyond ASCII count once", "ğüşıöçĞÜŞ", "ğüşıöçĞÜ…"},
        {"an empty text", "", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(others::othersText(c.in, limits), c.out) << c.name;
}

}  // namespace
