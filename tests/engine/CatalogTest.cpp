#include "engine/Catalog.hpp"

#include <gtest/gtest.h>

#include <string>

#include "engine/Runtime.hpp"

namespace {

using engine::Catalog;

const char* const kHeader =
    "msgid \"\"\n"
    "msgstr \"\"\n"
    "\"Language: es\\n\"\n"
    "\"Plural-Forms: nplurals=2; plural=(n != 1);\\n\"\n\n";

Catalog parsed(const std::string& po) {
    auto r = Catalog::parse(po);
    EXPECT_TRUE(r.ok()) << (r.ok() ? "" : r.error());
    return r.ok() ? std::move(r).value() : Catalog{};
}

TEST(Catalog, ReadsKeyedEntriesWithEscapesContinuationsAndComments) {
    const Catalog c = parsed(std::string(kHeader) +
                             "# a translator's note\n"
                             "#. where the text shows\n"
                             "msgctxt \"board.title\"\n"
                             "msgid \"Target\"\n"
                             "msgstr \"Objetivo\"\n\n"
                             "msgctxt \"quote\"\n"
                             "msgid \"\"\n"
                             "\"Say \\\"hi\\\"\\n\"\n"
                             "\"twice\"\n"
                             "msgstr \"Di \\\"hola\\\"\\n\"\n"
                             "  \"dos veces\\t\\\\\"\n"
                             "msgid \"no context\"\n"
                             "msgstr \"sin contexto\"\n");
    EXPECT_EQ(c.text("board.title"), "Objetivo");
    EXPECT_EQ(c.text("quote"), "Di \"hola\"\ndos veces\t\\");
    EXPECT_EQ(c.entry("quote")->source, "Say \"hi\"\ntwice");
    EXPECT_EQ(c.text("no context"), "sin contexto") << "without msgctxt the msgid is the key";
    EXPECT_EQ(c.header("Language"), "es");
    EXPECT_EQ(c.entries().size(), 3u) << "the header is no entry";
}

TEST(Catalog, UntranslatedFuzzyAndMissingTextsFallBack) {
    const Catalog c = parsed(std::string(kHeader) +
                             "msgctxt \"empty\"\nmsgid \"Source\"\nmsgstr \"\"\n\n"
                             "#, fuzzy\nmsgctxt \"fuzzy\"\nmsgid \"Checked\"\nmsgstr \"Maybe wrong\"\n\n"
                             "msgctxt \"after\"\nmsgid \"B\"\nmsgstr \"b\"\n");
    EXPECT_EQ(c.text("empty"), "Source");
    EXPECT_EQ(c.text("fuzzy"), "Checked") << "a fuzzy text waits for its review";
    EXPECT_EQ(c.text("after"), "b") << "the fuzzy flag stays with its own entry";
    EXPECT_EQ(c.text("nowhere"), "nowhere") << "a missing key shows as itself";
}

TEST(Catalog, PluralFormsFollowTheHeader) {
    const std::string entry =
        "msgctxt \"q\"\nmsgid \"{n} question\"\nmsgid_plural \"{n} questions\"\n"
        "msgstr[0] \"one\"\nmsgstr[1] \"many\"\n";
    struct Case {
        const char* forms;
        std::int64_t n;
        const char* text;
    };
    const Case cases[] = {
        {"nplurals=2; plural=(n != 1);", 1, "one"},  {"nplurals=2; plural=(n != 1);", 0, "many"},
        {"nplurals=2; plural=(n != 1);", 2, "many"}, {"nplurals=2; plural=(n > 1);", 0, "one"},
        {"nplurals=2; plural=(n > 1);", 2, "many"},  {"nplurals=1; plural=0;", 5, "one"},
    };
    for (const Case& k : cases) {
        const Catalog c = parsed("msgid \"\"\nmsgstr \"Plural-Forms: " + std::string(k.forms) + "\\n\"\n\n" + entry);
        EXPECT_EQ(c.plural("q", k.n), k.text) << k.forms << " n=" << k.n;
    }
    const Catalog untranslated = parsed(
        std::string(kHeader) + "msgctxt \"q\"\nmsgid \"a\"\nmsgid_plural \"as\"\nmsgstr[0] \"\"\nmsgstr[1] \"\"\n");
    EXPECT_EQ(untranslated.plural("q", 1), "a");
    EXPECT_EQ(untranslated.plural("q", 3), "as");
}

TEST(Catalog, MalformedFilesAreRefusedWithTheLine) {
    struct Case {
        const char* name;
        const char* po;
        const char* error;
    };
    const Case cases[] = {
        {"unquoted", "msgctxt \"a\"\nmsgid Hello\nmsgstr \"x\"\n", "line 2: a text must be in double quotes"},
        {"bad escape", "msgctxt \"a\"\nmsgid \"\\q\"\nmsgstr \"x\"\n", "line 2: unknown escape \\q"},
        {"no msgstr", "msgctxt \"a\"\nmsgid \"b\"\nmsgctxt \"c\"\nmsgid \"d\"\nmsgstr \"e\"\n",
         "line 1: an entry without msgstr"},
        {"a key twice", "msgctxt \"a\"\nmsgid \"b\"\nmsgstr \"c\"\n\nmsgctxt \"a\"\nmsgid \"b\"\nmsgstr \"d\"\n",
         "line 5: a second entry with the same key"},
        {"stray continuation", "\"text\"\n", "line 1: a continuation line with no field before it"},
        {"unknown keyword", "msgctxt \"a\"\nmsgtext \"b\"\n", "line 2: unknown keyword \"msgtext\""},
        {"plural out of order", "msgctxt \"a\"\nmsgid \"b\"\nmsgid_plural \"c\"\nmsgstr[1] \"d\"\n",
         "line 4: plural forms must come as msgstr[0], msgstr[1], ..."},
    };
    for (const Case& c : cases) {
        auto r = Catalog::parse(c.po);
        ASSERT_FALSE(r.ok()) << c.name;
        EXPECT_EQ(r.error(), c.error) << c.name;
    }
}

TEST(Catalog, FillInPutsNamedValuesAndLeavesUnknownOnes) {
    EXPECT_EQ(engine::fillIn("{count} in {seconds} s", {{"count", "3"}, {"seconds", "90"}}), "3 in 90 s");
    EXPECT_EQ(engine::fillIn("{seconds} {seconds}", {{"seconds", "5"}}), "5 5");
    EXPECT_EQ(engine::fillIn("{typo} {", {{"name", "x"}}), "{typo} {");
    EXPECT_EQ(engine::fillIn("<color=lime>{name}</color>", {{"name", "{n}"}}), "<color=lime>{n}</color>")
        << "a value is not filled in again";
}

TEST(Catalog, TheRuntimeReadsACatalogOnceAndLogsOneItCannotRead) {
    engine::Runtime rt;
    auto& log = rt.setLogSink(std::make_unique<engine::MemoryLogSink>());
    auto& texts = rt.setTextResources(std::make_unique<engine::MemoryTextResources>());
    texts.put("es", std::string(kHeader) + "msgctxt \"a\"\nmsgid \"A\"\nmsgstr \"á\"\n");
    texts.put("xx", "msgid broken");
    const Catalog& es = rt.catalog("es");
    EXPECT_EQ(es.text("a"), "á");
    texts.put("es", "");
    EXPECT_EQ(&rt.catalog("es"), &es) << "views into it stay valid";
    EXPECT_EQ(rt.catalog("xx").text("a"), "a");
    EXPECT_EQ(rt.catalog("zz").text("a"), "a");
    EXPECT_TRUE(log.contains("texts of \"xx\" not read: line 1: a text must be in double quotes"));
    EXPECT_TRUE(log.contains("texts of \"zz\" not read: text resource \"zz\" not found"));
}

}  // namespace
