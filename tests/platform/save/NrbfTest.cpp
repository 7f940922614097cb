/*
 * Tests a binary record codec: encode() turns a Record into bytes, decode() turns bytes back into
 * a Record or an error, and conform(), makeRecord() and setMember() work on the Record itself.
 * Round-trip tests send records through encodeOk() and decode() and compare the ends with
 * expectSame(). Damage tests start from layout(), which encodes one small record and works out
 * where its parts begin, then overwrite bytes at those offsets. The offsets are checked by
 * LayoutMatchesTheFormat, so when that test fails, look there before reading failures of the
 * damage tests.
 */
#include "platform/save/Nrbf.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <functional>
#include <limits>
#include <random>

namespace {

using save::MemberType;
using save::Record;
using Bytes = std::vector<std::uint8_t>;

// 60 bytes long. layout() counts a single length byte in front of it, so it has to stay below 128
// bytes.
const std::string kLib = "Tests, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null";

// Makes a string that is present, even when empty. An optional without a value stands for null,
// which the codec must keep apart from "".
std::optional<std::string> str(std::string s) { return std::optional<std::string>(std::move(s)); }

// Covers each member type the codec tests use, with strings both present and null. 1 << 40 does
// not fit in 32 bits, so losing the upper half would show. The truncation and mutation tests start
// from these bytes too, so a member added here widens them as well.
Record sample() {
    return Record{kLib,
                  "Sample",
                  {{"name", str("Işıl Çağlar Göğüş")},
                   {"none", std::optional<std::string>{}},
                   {"flag", true},
                   {"count", std::int32_t{-7}},
                   {"big", std::int64_t{1} << 40},
                   {"volume", 0.25f},
                   {"ratio", -1.5}}};
}

// Uses EXPECT because ASSERT needs a void function. After a failed encode the caller goes on with
// empty bytes, and the test is already marked as failed.
Bytes encodeOk(const Record& r) {
    auto bytes = save::encode(r);
    EXPECT_TRUE(bytes.ok()) << (bytes.ok() ? "" : bytes.error());
    return bytes.ok() ? bytes.value() : Bytes{};
}

bool sameValue(const save::Value& a, const save::Value& b) {
    if (a.index() != b.index()) return false;
    if (const auto* fa = std::get_if<float>(&a))
        return std::bit_cast<std::uint32_t>(*fa) == std::bit_cast<std::uint32_t>(std::get<float>(b));
    if (const auto* da = std::get_if<double>(&a))
        return std::bit_cast<std::uint64_t>(*da) == std::bit_cast<std::uint64_t>(std::get<double>(b));
    return a == b;
}

void expectSame(const Record& want, const Record& got) {
    EXPECT_EQ(want.className, got.className);
    EXPECT_EQ(want.libraryName, got.libraryName);
    // Stops here when the counts differ, since the loop indexes both lists by the same i. ASSERT
    // leaves this helper, not the test that called it, so the caller carries on. Member order is
    // part of the comparison.
    ASSERT_EQ(want.members.size(), got.members.size());
    for (std::size_t i = 0; i < want.members.size(); ++i) {
        EXPECT_EQ(want.members[i].name, got.members[i].name);
        EXPECT_TRUE(sameValue(want.members[i].value, got.members[i].value)) << want.members[i].name;
    }
}

TEST(Nrbf, RecordsRoundTrip) {
    struct Case {
        const char* what;
        Record record;
    };
    const std::vector<Case> cases = {
        {"every member type", sample()},
        {"no members", Record{kLib, "Empty", {}}},
        {"empty string is not null", Record{kLib, "S", {{"a", str("")}, {"b", std::optional<std::string>{}}}}},
        {"string of 127 bytes (one-byte length)", Record{kLib, "S", {{"a", str(std::string(127, 'x'))}}}},
        {"string of 128 bytes (two-byte length)", Record{kLib, "S", {{"a", str(std::string(128, 'y'))}}}},
        {"Turkish text over 127 bytes", Record{kLib, "S", {{"sonBaşarıs", str([] {
                                                                std::string s;
                                                                // Six letters of two bytes each, thirty times: 360
                                                                // bytes but 180 letters, so a prefix that counted
                                                                // letters would be wrong.
                                                                for (int i = 0; i < 30; ++i) s += "ğüşıöç";
                                                                return s;
                                                            }())}}}},
        {"string of 20000 bytes (three-byte length)", Record{kLib, "S", {{"a", str(std::string(20000, 'z'))}}}},
        {"equal strings in two members", Record{kLib, "S", {{"a", str("aynı")}, {"b", str("aynı")}}}},
        {"extreme numbers", Record{kLib,
                                   "N",
                                   {{"i", std::numeric_limits<std::int32_t>::min()},
                                    {"j", std::numeric_limits<std::int32_t>::max()},
                                    {"k", std::numeric_limits<std::int64_t>::min()},
                                    {"f", std::numeric_limits<float>::denorm_min()},
                                    {"g", -std::numeric_limits<float>::infinity()},
                                    {"n", std::numeric_limits<float>::quiet_NaN()},
                                    {"d", std::numeric_limits<double>::max()}}}},
        {"Turkish class and member names",
         Record{kLib, "Kayıt.Ünite", {{"gün1s", true}, {"BaşarıPuanıS", std::int32_t{5}}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Bytes bytes = encodeOk(c.record);
        auto back = save::decode(bytes);
        ASSERT_TRUE(back.ok()) << back.error();
        expectSame(c.record, back.value());
    }
}

// The length prefix is the byte count in 7-bit groups, lowest first, high bit = more follows.
TEST(Nrbf, LengthPrefixUsesSevenBitGroups) {
    struct Case {
        std::size_t length;
        Bytes prefix;
    };
    // 300 is 2 * 128 + 44: the low group 44 (0x2C) gets the high bit and becomes 0xAC, then 0x02
    // follows. 16384 is 128 * 128, so two empty groups come out as 0x80 0x80 before the final
    // 0x01.
    const std::vector<Case> cases = {{0, {0x00}},         {1, {0x01}},         {127, {0x7F}},
                                     {128, {0x80, 0x01}}, {300, {0xAC, 0x02}}, {16384, {0x80, 0x80, 0x01}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        const std::string value(c.length, 'q');
        const Bytes bytes = encodeOk(Record{kLib, "S", {{"a", str(value)}}});
        // The value is the last thing before MessageEnd: prefix, then the bytes, then 0x0B.
        ASSERT_GE(bytes.size(), c.length + c.prefix.size() + 1);
        // Counting back from the end keeps the test independent of the header and the names. For
        // 300 letters it steps over 1 byte of MessageEnd, 300 of text and 2 of prefix.
        const auto prefixAt = bytes.end() - 1 - static_cast<std::ptrdiff_t>(c.length + c.prefix.size());
        EXPECT_EQ(Bytes(prefixAt, prefixAt + static_cast<std::ptrdiff_t>(c.prefix.size())), c.prefix);
        EXPECT_EQ(bytes.back(), 0x0B);
    }
}

TEST(Nrbf, WriterRefusesWhatCannotBeReadBack) {
    struct Case {
        const char* what;
        Record record;
    };
    // 0xC3 opens a two-byte sequence, but 0x28 is no continuation byte; 0xFF occurs nowhere in
    // UTF-8. The last two cases show that names are checked as well as values.
    const std::vector<Case> cases = {
        {"empty class name", Record{kLib, "", {}}},
        {"empty library name", Record{"", "S", {}}},
        {"duplicate member", Record{kLib, "S", {{"a", true}, {"a", false}}}},
        {"invalid UTF-8 value", Record{kLib, "S", {{"a", str("\xC3\x28")}}}},
        {"invalid UTF-8 member name", Record{kLib, "S", {{"\xFF", true}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(save::encode(c.record).ok());
    }
}

// Offsets into the encoding of Record{kLib, "S", {{"a", "hello"}, {"b", true}}}.
struct Layout {
    Bytes bytes;
    // Each is the index of the first byte of its part. `end` is the index of the MessageEnd byte
    // itself, not one past it, so the file has end + 1 bytes.
    std::size_t libraryRecord, classRecord, memberTypes, primitiveTypes, libraryRef, firstValue, stringLength,
        boolValue, end;
};

// Adds up field sizes by hand instead of searching the bytes, so the sums hold for this record
// alone. Changing a name, the text or the member order means redoing them, and any string of 128
// bytes or more would need a longer prefix.
Layout layout() {
    Layout l;
    l.bytes = encodeOk(Record{kLib, "S", {{"a", str("hello")}, {"b", true}}});
    // The header is one type byte and four 32-bit integers: 1 + 4 * 4 = 17.
    l.libraryRecord = 17;
    // The library record is a type byte, a 32-bit id, one length byte and the 60-byte name: 17 +
    // 66 = 83.
    l.classRecord = l.libraryRecord + 1 + 4 + 1 + kLib.size();
    const std::size_t names = l.classRecord + 1 + 4 + 2 + 4;  // type, id, "S", count
    // Two member names, each a length byte and one letter: 94 + 4 = 98.
    l.memberTypes = names + 2 + 2;
    l.primitiveTypes = l.memberTypes + 2;
    // One byte for the Boolean alone: a String member has no entry in this list, so two members
    // add a single byte and the library id starts at 101.
    l.libraryRef = l.primitiveTypes + 1;
    l.firstValue = l.libraryRef + 4;
    // Skips the string record's type byte and 32-bit id: 105 + 5 = 110.
    l.stringLength = l.firstValue + 5;
    // Past the length byte and "hello" comes 116. The Boolean is a bare byte with no record type
    // in front, so the message ends right after it, at 117.
    l.boolValue = l.stringLength + 1 + 5;
    l.end = l.boolValue + 1;
    return l;
}

TEST(Nrbf, LayoutMatchesTheFormat) {
    const Layout l = layout();
    // Fatal, because the lines below index up to l.end: 118 bytes for this record.
    ASSERT_EQ(l.bytes.size(), l.end + 1);
    EXPECT_EQ(l.bytes[0], 0x00);                  // SerializationHeader
    EXPECT_EQ(l.bytes[l.libraryRecord], 0x0C);    // BinaryLibrary
    EXPECT_EQ(l.bytes[l.classRecord], 0x05);      // ClassWithMembersAndTypes
    EXPECT_EQ(l.bytes[l.memberTypes], 0x01);      // String
    EXPECT_EQ(l.bytes[l.memberTypes + 1], 0x00);  // Primitive
    EXPECT_EQ(l.bytes[l.primitiveTypes], 0x01);   // Boolean
    EXPECT_EQ(l.bytes[l.firstValue], 0x06);       // BinaryObjectString
    EXPECT_EQ(l.bytes[l.firstValue + 1], 0x03);   // first string id after root 1 and library 2
    EXPECT_EQ(l.bytes[l.stringLength], 5);
    EXPECT_EQ(l.bytes[l.end], 0x0B);  // MessageEnd
}

TEST(Nrbf, CorruptInputIsAnErrorWithAReason) {
    const Layout l = layout();
    struct Case {
        const char* what;
        std::function<void(Bytes&)> damage;
        const char* reason;  // part of the error text
    };
    // Most cases change one field and leave the rest valid, so that the check meant is the one
    // that speaks. The member count case writes 0x10 into the top byte of a little-endian 2,
    // giving 0x10000002, far more members than 118 bytes could hold.
    const std::vector<Case> cases = {
        {"empty file", [](Bytes& b) { b.clear(); }, "truncated"},
        {"not a header", [](Bytes& b) { b[0] = 0x05; }, "serialization header"},
        {"wrong version", [](Bytes& b) { b[13] = 2; }, "unsupported header"},
        {"root id not the class id", [](Bytes& b) { b[1] = 9; }, "root id"},
        {"library record missing", [&](Bytes& b) { b[l.libraryRecord] = 0x07; }, "record type 7"},
        {"class refers to an unknown library", [&](Bytes& b) { b[l.libraryRef] = 5; }, "library 5"},
        {"member of an unsupported binary type", [&](Bytes& b) { b[l.memberTypes] = 4; }, "binary type 4"},
        {"unsupported primitive", [&](Bytes& b) { b[l.primitiveTypes] = 12; }, "primitive type 12"},
        {"string member holding another record", [&](Bytes& b) { b[l.firstValue] = 0x08; }, "holds record type 8"},
        {"length prefix past the end", [&](Bytes& b) { b[l.stringLength] = 100; }, "runs past the end"},
        {"length prefix of five groups",
         [&](Bytes& b) {
             // With the four inserted bytes the prefix reads FF FF FF FF 7F: five groups of seven
             // one bits, 35 in all, more than a 32-bit length can carry.
             b[l.stringLength] = 0xFF;
             b.insert(b.begin() + static_cast<std::ptrdiff_t>(l.stringLength) + 1, {0xFF, 0xFF, 0xFF, 0x7F});
         },
         "malformed"},
        {"string not UTF-8",
         [&](Bytes& b) {
             // Replaces "he" and leaves the length at 5, so the encoding is the sole thing wrong.
             b[l.stringLength + 1] = 0xC3;
             b[l.stringLength + 2] = 0x28;
         },
         "UTF-8"},
        {"boolean byte other than 0 or 1", [&](Bytes& b) { b[l.boolValue] = 2; }, "boolean byte"},
        {"reference to no earlier string",
         [&](Bytes& b) {
             // A reference record (0x09) to id 7, lowest byte first. The ids in this file are 1
             // for the class, 2 for the library and 3 for the string, so 7 points at nothing.
             Bytes ref = {0x09, 0x07, 0x00, 0x00, 0x00};
             // Takes out the whole 11-byte string record, so the reference stands in its place
             // with the Boolean still right behind it.
             b.erase(b.begin() + static_cast<std::ptrdiff_t>(l.firstValue),
                     b.begin() + static_cast<std::ptrdiff_t>(l.boolValue));
             b.insert(b.begin() + static_cast<std::ptrdiff_t>(l.firstValue), ref.begin(), ref.end());
         },
         "no earlier string"},
        {"string id reusing the class id", [&](Bytes& b) { b[l.firstValue + 1] = 1; }, "used twice"},
        {"missing message end", [](Bytes& b) { b.back() = 0x06; }, "end of the message"},
        {"bytes after the message end", [](Bytes& b) { b.push_back(0); }, "after the end"},
        {"member count larger than the file", [&](Bytes& b) { b[l.classRecord + 1 + 4 + 2 + 3] = 0x10; },
         "member count"},
        {"random text",
         [](Bytes& b) {
             // 18 bytes, longer than the 17-byte header, so the text is refused for its first byte
             // and not as truncated.
             b.assign({'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!', '!', '!', '!', '!', '!', '!'});
         },
         "serialization header"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Works on a fresh copy, so damage from one case does not reach the next.
        Bytes b = l.bytes;
        c.damage(b);
        auto r = save::decode(b);
        ASSERT_FALSE(r.ok());
        // Matching the reason catches a case that fails for some other cause, such as an offset
        // that has drifted.
        EXPECT_NE(r.error().find(c.reason), std::string::npos) << r.error();
    }
}

// Strings are UTF-8 in the shortest form, without surrogate halves and at most U+10FFFF. A file
// holding anything else is refused whole (the game then reads the record as missing), and the
// writer never produces one.
TEST(Nrbf, StringsMustBeWellFormedUtf8) {
    const Layout l = layout();  // its string "hello" has five bytes to overwrite
    struct Case {
        const char* what;
        std::string bytes;  // at most five
        bool valid;
    };
    const std::vector<Case> cases = {
        {"ASCII", "hello", true},
        {"U+0080, the first two-byte one", "\xC2\x80", true},
        {"c with cedilla", "\xC3\xA7", true},
        {"U+0800, the first three-byte one", "\xE0\xA0\x80", true},
        {"U+D7FF, just below the surrogates", "\xED\x9F\xBF", true},
        {"U+E000, just above the surrogates", "\xEE\x80\x80", true},
        {"U+10000, the first four-byte one", "\xF0\x90\x80\x80", true},
        {"U+10FFFF, the last code point", "\xF4\x8F\xBF\xBF", true},
        {"overlong NUL in two bytes", std::string("\xC0\x80", 2), false},
        {"overlong slash in two bytes", "\xC0\xAF", false},
        {"overlong U+007F in two bytes", "\xC1\xBF", false},
        {"overlong slash in three bytes", "\xE0\x80\xAF", false},
        {"overlong U+07FF in three bytes", "\xE0\x9F\xBF", false},
        {"overlong slash in four bytes", "\xF0\x80\x80\xAF", false},
        {"overlong U+FFFF in four bytes", "\xF0\x8F\xBF\xBF", false},
        {"high surrogate U+D800", "\xED\xA0\x80", false},
        {"low surrogate U+DFFF", "\xED\xBF\xBF", false},
        {"U+110000, past the last code point", "\xF4\x90\x80\x80", false},
        {"sequence cut short", "\xE2\x82", false},
        {"lone continuation byte", "\x80", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_LE(c.bytes.size(), 5u);
        // Padding to five keeps the length prefix in the file true. 'x' is not a continuation
        // byte, so "\xE2\x82" stays a sequence cut short.
        const std::string text = c.bytes + std::string(5 - c.bytes.size(), 'x');
        EXPECT_EQ(save::validUtf8(text), c.valid);
        // The validator, the writer and, further down, the reader must all give the same verdict
        // on the same text.
        EXPECT_EQ(save::encode(Record{kLib, "S", {{"a", str(text)}}}).ok(), c.valid);

        Bytes file = l.bytes;
        // Writes over "hello" in a finished file, from offset 111 on. encode() refuses malformed
        // text, so this is how it gets in front of the reader.
        std::copy(text.begin(), text.end(), file.begin() + static_cast<std::ptrdiff_t>(l.stringLength) + 1);
        auto read = save::decode(file);
        EXPECT_EQ(read.ok(), c.valid) << (read.ok() ? "" : read.error());
        // Looks further where the verdict was the expected one; a wrong verdict has been reported
        // just above, and there is then no matching value or error to inspect.
        if (c.valid && read.ok()) {
            EXPECT_EQ(std::get<std::optional<std::string>>(read.value().members[0].value), str(text));
        } else if (!c.valid && !read.ok()) {
            EXPECT_NE(read.error().find("UTF-8"), std::string::npos) << read.error();
        }
    }
}

TEST(Nrbf, EveryTruncationIsRejected) {
    const Bytes bytes = encodeOk(sample());
    // Stops before the full size, which is a valid file. The longest prefix tried lacks just the
    // MessageEnd byte.
    for (std::size_t n = 0; n < bytes.size(); ++n) {
        auto r = save::decode(std::span(bytes.data(), n));
        EXPECT_FALSE(r.ok()) << "accepted the first " << n << " bytes";
    }
}

// Seeded mutation fuzzing: nothing may crash (the sanitizers watch), and whatever the reader
// accepts must encode back to a record that reads the same.
TEST(Nrbf, MutatedAndRandomInputNeverCrashes) {
    const Bytes base = encodeOk(sample());
    // A fixed seed makes a failing round repeatable with the same standard library; another one
    // may map the engine's numbers to different picks.
    std::mt19937 rng(20261222);
    // Gives an index from 0 to n - 1. n must not be 0, because n - 1 would wrap round to the
    // largest size_t.
    auto pick = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng); };
    int accepted = 0;
    for (int round = 0; round < 20000; ++round) {
        Bytes b;
        // One round in ten uses 0 to 299 random bytes, and half of those rounds get a valid first
        // byte. The other nine edit a good file, which gets deeper into the reader.
        if (round % 10 == 0) {
            b.resize(pick(300));
            for (auto& x : b) x = static_cast<std::uint8_t>(rng());
            if (!b.empty() && round % 20 == 0) b[0] = 0;  // get past the first check now and then
        } else {
            b = base;
            const int edits = 1 + static_cast<int>(pick(4));
            // The empty check protects the pick(b.size()) calls below.
            for (int e = 0; e < edits && !b.empty(); ++e) {
                switch (pick(4)) {
                    case 0:
                        b[pick(b.size())] = static_cast<std::uint8_t>(rng());
                        break;
                    case 1:
                        // Flips a single bit, so unlike the random overwrite above it is sure to
                        // change the byte.
                        b[pick(b.size())] ^= static_cast<std::uint8_t>(1u << pick(8));
                        break;
                    case 2:
                        // Removing a byte shifts all that follows, so later fields are read from
                        // the wrong place; the insertion below shifts them the other way.
                        b.erase(b.begin() + static_cast<std::ptrdiff_t>(pick(b.size())));
                        break;
                    default:
                        b.insert(b.begin() + static_cast<std::ptrdiff_t>(pick(b.size())),
                                 static_cast<std::uint8_t>(rng()));
                        break;
                }
            }
        }
        auto r = save::decode(b);
        if (!r.ok()) {
            EXPECT_FALSE(r.error().empty());
            continue;
        }
        ++accepted;
        // Records are compared instead of bytes, since a mutant may use other ids than the writer
        // would and still hold the same record.
        auto again = save::encode(r.value());
        ASSERT_TRUE(again.ok()) << again.error();
        auto reread = save::decode(again.value());
        ASSERT_TRUE(reread.ok()) << reread.error();
        expectSame(r.value(), reread.value());
    }
    // Flipping value bytes (numbers, letters) keeps a file valid, so some mutants must pass;
    // none passing would mean the reader rejects good files.
    EXPECT_GT(accepted, 0);
}

TEST(Nrbf, ConformChecksTypeAndMembers) {
    const Record r = sample();
    struct Case {
        const char* what;
        std::string className;
        std::vector<save::MemberShape> shapes;
        bool ok;
    };
    // The record may have more members than the shapes ask for. With no shapes at all, "Ses" fails
    // on the class name alone. "count" holds an Int32, and asking for Int64 does not widen it.
    const std::vector<Case> cases = {
        {"matching subset", "Sample", {{"name", MemberType::String}, {"volume", MemberType::Single}}, true},
        {"other record type", "Ses", {}, false},
        {"missing member", "Sample", {{"absent", MemberType::Boolean}}, false},
        {"member of another type", "Sample", {{"count", MemberType::Int64}}, false},
        {"string where a flag is expected", "Sample", {{"name", MemberType::Boolean}}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(save::conform(r, c.className, c.shapes).ok(), c.ok);
    }
}

TEST(Nrbf, MakeRecordHoldsDefaultsAndSetMemberKeepsTypes) {
    const std::vector<save::MemberShape> shapes = {
        {"s", MemberType::String}, {"b", MemberType::Boolean}, {"i", MemberType::Int32}, {"f", MemberType::Single}};
    // Members come out in the order of the shapes, which the checks by index rely on. A string
    // starts as null, not as "".
    Record r = save::makeRecord(kLib, "D", shapes);
    ASSERT_EQ(r.members.size(), 4u);
    EXPECT_FALSE(std::get<std::optional<std::string>>(r.members[0].value).has_value());
    EXPECT_FALSE(std::get<bool>(r.members[1].value));
    EXPECT_EQ(std::get<std::int32_t>(r.members[2].value), 0);
    EXPECT_EQ(std::get<float>(r.members[3].value), 0.0f);
    EXPECT_TRUE(save::setMember(r, "i", std::int32_t{4}));
    // A float is refused, not converted, and an unknown name is not added. The last line proves
    // the integer survived: std::get would throw if the member had changed type.
    EXPECT_FALSE(save::setMember(r, "i", 4.0f));
    EXPECT_FALSE(save::setMember(r, "absent", true));
    EXPECT_EQ(std::get<std::int32_t>(r.find("i")->value), 4);
}

}  // namespace
