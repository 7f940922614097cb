// Our save files against the standard .NET BinaryFormatter (Mono), both ways. The peer program
// is compiled from peer/*.cs at test time; without Mono's compiler the tests are skipped.

#include <gtest/gtest.h>

#include <bit>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "Process.hpp"
#include "game/profile/SaveRecords.hpp"
#include "platform/save/Files.hpp"
#include "platform/save/Nrbf.hpp"

namespace {

using save::Record;
using Bytes = std::vector<std::uint8_t>;
namespace fs = std::filesystem;
using testproc::findInPath;
using testproc::readText;
using testproc::run;

// Encodes text for the peer's line format, where a raw tab or newline inside a value would break
// the line. The output uses the standard alphabet with padding: "a" gives YQ== and "ab" gives
// YWI=.
std::string base64(const std::string& s) {
    static const char* digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    std::size_t i = 0;
    // Written as i + 2 < size because size() - 2 would wrap round to a huge number for texts
    // shorter than two bytes.
    for (; i + 2 < s.size(); i += 3) {
        // The casts to unsigned char matter for UTF-8 text: where char is signed, a byte from 0x80
        // up would be sign-extended and spoil the bits of its neighbours.
        const unsigned v = (static_cast<unsigned char>(s[i]) << 16) | (static_cast<unsigned char>(s[i + 1]) << 8) |
                           static_cast<unsigned char>(s[i + 2]);
        for (int k = 18; k >= 0; k -= 6) out += digits[(v >> k) & 63];
    }
    if (i < s.size()) {
        // One or two bytes are left over. The absent ones count as zero bits, and an equals sign
        // takes the place of each digit that would hold only those.
        unsigned v = static_cast<unsigned char>(s[i]) << 16;
        if (i + 1 < s.size()) v |= static_cast<unsigned char>(s[i + 1]) << 8;
        out += digits[(v >> 18) & 63];
        out += digits[(v >> 12) & 63];
        out += i + 1 < s.size() ? digits[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

// A value in the peer's text notation.
std::string peerValue(const save::Value& v) {
    return std::visit(
        [](const auto& x) -> std::string {
            using V = std::decay_t<decltype(x)>;
            char buf[16];
            if constexpr (std::is_same_v<V, bool>)
                return x ? "true" : "false";
            else if constexpr (std::is_same_v<V, std::int32_t>)
                return std::to_string(x);
            else if constexpr (std::is_same_v<V, float>) {
                // Floats travel as their bit pattern, 0.75f as bits:3f400000, so no decimal
                // rounding can hide or cause a difference.
                std::snprintf(buf, sizeof buf, "%08x", std::bit_cast<std::uint32_t>(x));
                return std::string("bits:") + buf;
            } else if constexpr (std::is_same_v<V, std::optional<std::string>>)
                return x ? "b64:" + base64(*x) : "null";
            else
                return "unsupported";
        },
        v);
}

class Interop : public ::testing::Test {
protected:
    // Builds the peer once for the whole suite. It reports nothing itself: early returns leave
    // ready_ false, and SetUp turns that state into a skip or a failure for each test.
    static void SetUpTestSuite() {
        mono_ = findInPath("mono");
        const std::string mcs = findInPath("mcs");
        if (mono_.empty() || mcs.empty()) return;
        std::string dir = std::string(TEBRUN_INTEROP_WORK_DIR) + "/interop-XXXXXX";
        // mkdtemp writes the final name into the buffer it is given, so dir must be a modifiable
        // string. work_ is set only after it succeeds, which keeps the teardown from removing a
        // folder that was not created here.
        if (!::mkdtemp(dir.data())) return;
        work_ = dir;
        const std::string src = std::string(TEBRUN_SOURCE_DIR) + "/tests/game/profile_save/peer/";
        const std::string log = work_ + "/build.log";
        // The library must be built first because the program references it. If the first step
        // fails, the second is not run, and the log explains the failure.
        if (run({mcs, "-target:library", "-out:" + work_ + "/Assembly-CSharp.dll", src + "SaveRecords.cs"}, log) != 0 ||
            run({mcs, "-r:" + work_ + "/Assembly-CSharp.dll", "-out:" + work_ + "/SavePeer.exe", src + "SavePeer.cs"},
                log) != 0) {
            buildError_ = readText(log);
            return;
        }
        ready_ = true;
    }
    static void TearDownTestSuite() {
        // With an error code, remove_all reports a failed removal there and does not throw out of
        // the teardown.
        std::error_code ec;
        if (!work_.empty()) fs::remove_all(work_, ec);
    }
    void SetUp() override {
        if (mono_.empty()) GTEST_SKIP() << "Mono (mono, mcs) is not installed: no standard serializer to test against";
        ASSERT_TRUE(ready_) << "the peer did not build:\n" << buildError_;
    }

    // The peer deserializes `bytes`; returns its dump lines.
    std::vector<std::string> peerDump(const Bytes& bytes, const std::string& name) {
        // The name becomes part of three file names in the shared work folder, so each call needs
        // its own, or it would overwrite the files of an earlier one.
        const std::string file = work_ + "/" + name + ".gd", out = work_ + "/" + name + ".dump",
                          log = work_ + "/" + name + ".log";
        EXPECT_TRUE(save::writeFileAtomic(file, bytes).ok());
        const int rc = run({mono_, work_ + "/SavePeer.exe", "dump", file, out}, log);
        // EXPECT and not ASSERT, since an ASSERT can only be used in a function that returns void.
        // After a failure the caller still gets whatever lines could be read.
        EXPECT_EQ(rc, 0) << readText(log);
        std::vector<std::string> lines;
        std::stringstream in(readText(out));
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

    // The peer serializes a record with the members of `record`; `overrides` replaces a member's
    // value notation (for "ref:" values). Returns the bytes it wrote.
    Bytes peerWrite(const Record& record, const std::map<std::string, std::string>& overrides,
                    const std::string& name) {
        const std::string in = work_ + "/" + name + ".in", file = work_ + "/" + name + ".gd",
                          log = work_ + "/" + name + ".log";
        {
            // The inner block closes the stream, so the shape file is completely written before
            // the peer opens it.
            std::ofstream shape(in, std::ios::binary);
            for (const auto& m : record.members) {
                // An override changes only the text handed to the peer; the record itself keeps
                // its value, and members without an override are written by peerValue.
                const auto o = overrides.find(m.name);
                shape << m.name << '\t' << (o != overrides.end() ? o->second : peerValue(m.value)) << '\n';
            }
        }
        const int rc = run({mono_, work_ + "/SavePeer.exe", "write", record.className, file, in}, log);
        EXPECT_EQ(rc, 0) << readText(log);
        auto bytes = save::readFile(file, save::kMaxRecordBytes);
        EXPECT_TRUE(bytes.ok());
        return bytes.ok() ? bytes.value().bytes : Bytes{};
    }

    // Static because the suite setup has no fixture object, while each test gets a new one.
    static inline std::string mono_, work_, buildError_;
    static inline bool ready_ = false;
};

std::optional<std::string> str(std::string s) { return std::optional<std::string>(std::move(s)); }

std::string longTurkish() {
    // Whole sentences are added until the text passes 200 bytes, so no multi-byte letter is cut.
    // The format stores a string's length in groups of seven bits, and a length above 127 needs a
    // second byte.
    std::string s;
    while (s.size() <= 200) s += "Çağrı, şu güzel ödülü İstanbul'da aldı. ";
    return s;
}

// SaveKull with every member set to something other than its default, distinct where it can be.
Record fullSaveKull() {
    Record r = save::makeRecord(saves::kLibraryName, saves::kSaveKull, saves::kSaveKullMembers);
    // n is the member's position, counted from 1. It makes the numbers differ, for example -2007
    // for an integer in second place, so two swapped members would be noticed.
    int n = 0;
    for (auto& m : r.members) {
        ++n;
        switch (m.type()) {
            case save::MemberType::Boolean:
                m.value = n % 3 != 0;
                break;
            case save::MemberType::Int32:
                m.value = std::int32_t{-1000 * n - 7};
                break;
            case save::MemberType::Single:
                m.value = 0.1f * static_cast<float>(n);
                break;
            // String members are left to the named assignments after the loop.
            default:
                break;
        }
    }
    save::setMember(r, "kullaniciAdi", str("ömer_şahin"));
    save::setMember(r, "sifre", str("enc1:AAAA"));
    save::setMember(r, "sonAds", str(longTurkish()));
    save::setMember(r, "sonBaşarıs", str("<color=lime>Gün birincisi</color> ğüşiöçİ"));
    return r;
}

Record sesRecord(bool on) {
    Record r = save::makeRecord(saves::kLibraryName, saves::kSes, saves::kSesMembers);
    save::setMember(r, "sesss", on);
    return r;
}

Record girisRecord(std::int32_t index) {
    Record r = save::makeRecord(saves::kLibraryName, saves::kSaveGiris, saves::kSaveGirisMembers);
    save::setMember(r, "langIndexS", index);
    return r;
}

struct Case {
    const char* what;
    Record record;
};

std::vector<Case> cases() {
    // Members not set here keep the defaults that makeRecord gives them, so this case also covers
    // defaults next to real values.
    Record settingsOnly = save::makeRecord(saves::kLibraryName, saves::kSaveKull, saves::kSaveKullMembers);
    save::setMember(settingsOnly, "otmGirs", true);
    save::setMember(settingsOnly, "girişRekLods", std::int32_t{3});
    save::setMember(settingsOnly, "sess", -20.5f);
    save::setMember(settingsOnly, "muss", 0.75f);
    Record emptyStrings = save::makeRecord(saves::kLibraryName, saves::kSaveKull, saves::kSaveKullMembers);
    save::setMember(emptyStrings, "kullaniciAdi", str(""));
    // 128 is the smallest length that needs two length bytes, 0x80 and 0x01; 127 would still fit
    // in one.
    save::setMember(emptyStrings, "sonAds", str(std::string(128, 'a')));
    return {
        {"SaveKull with every member set", fullSaveKull()},
        {"SaveKull as the settings file writes it", settingsOnly},
        {"SaveKull with empty and 128-byte strings", emptyStrings},
        {"Ses on", sesRecord(true)},
        {"Ses off", sesRecord(false)},
        {"SaveGiris 2", girisRecord(2)},
        {"SaveGiris negative", girisRecord(-5)},
    };
}

TEST_F(Interop, OurFilesDeserializeWithEveryMember) {
    int i = 0;
    for (const auto& c : cases()) {
        SCOPED_TRACE(c.what);
        auto bytes = save::encode(c.record);
        ASSERT_TRUE(bytes.ok()) << bytes.error();
        const auto lines = peerDump(bytes.value(), "ours" + std::to_string(i++));
        // The dump has a type line and a library line before the members. The count must be right
        // before the lines are read by index.
        ASSERT_EQ(lines.size(), c.record.members.size() + 2);
        EXPECT_EQ(lines[0], "type " + c.record.className);
        EXPECT_EQ(lines[1], "library " + std::string(saves::kLibraryName));
        for (std::size_t k = 0; k < c.record.members.size(); ++k) {
            // Lines and members are matched by position, so the order of the members is checked
            // along with name, type and value.
            const auto& m = c.record.members[k];
            EXPECT_EQ(lines[k + 2],
                      m.name + "\t" + std::string(save::memberTypeName(m.type())) + "\t" + peerValue(m.value));
        }
    }
}

TEST_F(Interop, TheirFilesLoadHereAndMatchOurBytes) {
    int i = 0;
    for (const auto& c : cases()) {
        SCOPED_TRACE(c.what);
        // Without overrides each string is passed to the peer as a text of its own, which the byte
        // comparison at the end relies on.
        const Bytes theirs = peerWrite(c.record, {}, "theirs" + std::to_string(i++));
        auto back = save::decode(theirs);
        ASSERT_TRUE(back.ok()) << back.error();
        // The shape list is chosen by class name. Each one is wrapped in the same span type
        // because the branches of a conditional expression need a common type.
        EXPECT_TRUE(save::conform(back.value(), c.record.className,
                                  c.record.className == saves::kSaveKull
                                      ? std::span<const save::MemberShape>(saves::kSaveKullMembers)
                                  : c.record.className == saves::kSes
                                      ? std::span<const save::MemberShape>(saves::kSesMembers)
                                      : std::span<const save::MemberShape>(saves::kSaveGirisMembers))
                        .ok());
        EXPECT_EQ(back.value().libraryName, saves::kLibraryName);
        ASSERT_EQ(back.value().members.size(), c.record.members.size());
        for (std::size_t k = 0; k < c.record.members.size(); ++k) {
            EXPECT_EQ(back.value().members[k].name, c.record.members[k].name);
            // Comparing the notations compares floats bit for bit and gives readable text when a
            // check fails.
            EXPECT_EQ(peerValue(back.value().members[k].value), peerValue(c.record.members[k].value))
                << c.record.members[k].name;
        }
        // Without shared strings the standard serializer and ours write the very same bytes.
        auto ours = save::encode(c.record);
        ASSERT_TRUE(ours.ok());
        EXPECT_EQ(ours.value(), theirs);
    }
}

// The standard serializer writes one string object referenced by two members as a reference
// to the first; both members must read back with the text.
TEST_F(Interop, SharedStringReferenceLoads) {
    // The record gets the same text twice in each of two pairs of members. Our encoder writes out
    // both copies, while the ref: overrides make the peer use one string object for each pair.
    Record r = fullSaveKull();
    save::setMember(r, "sonBaşarıs", r.find("sonAds")->value);
    save::setMember(r, "sifre", r.find("kullaniciAdi")->value);
    const Bytes theirs = peerWrite(r, {{"sonBaşarıs", "ref:sonAds"}, {"sifre", "ref:kullaniciAdi"}}, "shared");
    auto ours = save::encode(r);
    ASSERT_TRUE(ours.ok());
    EXPECT_LT(theirs.size(), ours.value().size());  // the references replaced the second copies
    auto back = save::decode(theirs);
    ASSERT_TRUE(back.ok()) << back.error();
    // Expected values are spelled out and not taken from r, so the second member of each pair must
    // have received the text of the first.
    EXPECT_EQ(std::get<std::optional<std::string>>(back.value().find("sonBaşarıs")->value), str(longTurkish()));
    EXPECT_EQ(std::get<std::optional<std::string>>(back.value().find("sifre")->value), str("ömer_şahin"));
}

}  // namespace
