#include "platform/save/Nrbf.hpp"

#include <cstring>
#include <set>
#include <unordered_map>

#include "base/BitCast.hpp"

namespace save {
namespace {

// Record type enumeration of the format.
enum RecordType : std::uint8_t {
    // These numbers are the bytes in the file, so changing one makes existing files unreadable.
    kSerializedStreamHeader = 0,
    kClassWithMembersAndTypes = 5,
    kBinaryObjectString = 6,
    // Accepted by decode but not produced by encode, which writes equal strings out in full each
    // time.
    kMemberReference = 9,
    kObjectNull = 10,
    kMessageEnd = 11,
    kBinaryLibrary = 12,
};

// Binary type enumeration (how a member's type is described).
enum BinaryType : std::uint8_t { kPrimitive = 0, kString = 1 };

// Primitive type enumeration, for the primitives we carry.
enum PrimitiveType : std::uint8_t {
    // Also file bytes. Codes in the gaps are turned down by memberTypeOfPrimitive.
    kPrimBoolean = 1,
    kPrimDouble = 6,
    kPrimInt32 = 8,
    kPrimInt64 = 9,
    kPrimSingle = 11,
};

// Libraries, the class and strings share one id space, which decode checks for duplicates. That is
// why the strings of a record start at 3, after the root and the library.
constexpr std::int32_t kRootId = 1;
constexpr std::int32_t kLibraryId = 2;
constexpr std::int32_t kFirstStringId = 3;

// Strings have no primitive code; encode skips them before calling this, so the 0 does not reach a
// file. Without a default label, a compiler can warn when a new MemberType is not handled.
std::uint8_t primitiveCode(MemberType type) {
    switch (type) {
        case MemberType::Boolean:
            return kPrimBoolean;
        case MemberType::Int32:
            return kPrimInt32;
        case MemberType::Int64:
            return kPrimInt64;
        case MemberType::Single:
            return kPrimSingle;
        case MemberType::Double:
            return kPrimDouble;
        case MemberType::String:
            break;
    }
    return 0;
}

// Reverse of primitiveCode. The code comes from the input, so an unknown one is an expected case
// and gives nullopt.
std::optional<MemberType> memberTypeOfPrimitive(std::uint8_t code) {
    switch (code) {
        case kPrimBoolean:
            return MemberType::Boolean;
        case kPrimInt32:
            return MemberType::Int32;
        case kPrimInt64:
            return MemberType::Int64;
        case kPrimSingle:
            return MemberType::Single;
        case kPrimDouble:
            return MemberType::Double;
        default:
            return std::nullopt;
    }
}

// ---------------------------------------------------------------------------------------------
// Writing

class Writer {
public:
    void byte(std::uint8_t b) { out_.push_back(b); }
    void i32(std::int32_t v) { le(static_cast<std::uint32_t>(v), 4); }
    void i64(std::int64_t v) { le(static_cast<std::uint64_t>(v), 8); }
    void f32(float v) { le(base::bitCast<std::uint32_t>(v), 4); }
    void f64(double v) { le(base::bitCast<std::uint64_t>(v), 8); }
    // LengthPrefixedString: byte count as 7-bit groups, low group first, then UTF-8 bytes.
    void lps(std::string_view s) {
        auto n = static_cast<std::uint32_t>(s.size());
        while (n >= 0x80) {
            byte(static_cast<std::uint8_t>(n | 0x80));
            n >>= 7;
        }
        byte(static_cast<std::uint8_t>(n));
        out_.insert(out_.end(), s.begin(), s.end());
    }
    std::vector<std::uint8_t> take() { return std::move(out_); }
    std::size_t size() const { return out_.size(); }

private:
    void le(std::uint64_t v, int n) {
        // Lowest byte first whatever the host's byte order: 0x01020304 comes out as 04 03 02 01.
        for (int i = 0; i < n; ++i) byte(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    std::vector<std::uint8_t> out_;
};

// ---------------------------------------------------------------------------------------------
// Reading

class Reader {
public:
    // Keeps a view, not a copy, so the input must outlive the reader.
    explicit Reader(std::span<const std::uint8_t> in) : in_(in) {}

    std::size_t offset() const { return pos_; }
    std::size_t remaining() const { return in_.size() - pos_; }
    // The message doubles as the failure flag. That works because fail puts the offset in front,
    // which makes even an empty reason non-empty.
    bool failed() const { return !error_.empty(); }
    Error error() const { return Error{error_}; }

    // Records the first failure only; later reads after a failure return zeros.
    void fail(std::size_t at, std::string what) {
        if (error_.empty()) error_ = "offset " + std::to_string(at) + ": " + std::move(what);
        // Jumping to the end makes remaining() zero, also for code that looks at it without
        // calling need.
        pos_ = in_.size();
    }

    // Each read of fixed size passes through here. Comparing with remaining() avoids computing
    // pos_ + n, which could overflow.
    bool need(std::size_t n, const char* what) {
        if (failed()) return false;
        if (remaining() < n) {
            fail(pos_, std::string("truncated: ") + what + " needs " + std::to_string(n) + " bytes, " +
                           std::to_string(remaining()) + " left");
            return false;
        }
        return true;
    }

    std::uint8_t byte(const char* what) {
        if (!need(1, what)) return 0;
        return in_[pos_++];
    }
    std::uint64_t le(int n, const char* what) {
        if (!need(static_cast<std::size_t>(n), what)) return 0;
        std::uint64_t v = 0;
        for (int i = 0; i < n; ++i) v |= static_cast<std::uint64_t>(in_[pos_ + i]) << (8 * i);
        pos_ += static_cast<std::size_t>(n);
        return v;
    }
    std::int32_t i32(const char* what) { return static_cast<std::int32_t>(le(4, what)); }
    std::int64_t i64(const char* what) { return static_cast<std::int64_t>(le(8, what)); }
    float f32(const char* what) { return base::bitCast<float>(static_cast<std::uint32_t>(le(4, what))); }
    double f64(const char* what) { return base::bitCast<double>(le(8, what)); }

    std::string lps(const char* what) {
        // Kept so that errors about the prefix point to its first byte.
        const std::size_t start = pos_;
        std::uint32_t length = 0;
        // Reverses the grouping of Writer::lps: AC 02 gives 0x2C + (2 << 7) = 44 + 256 = 300.
        for (int group = 0;; ++group) {
            const std::uint8_t b = byte(what);
            if (failed()) return {};
            if (group == 4) {
                // The mask also covers the continuation bit, so a sixth group is refused and the
                // loop ends here at the latest.
                if (b & 0xF8) {  // a length is at most 31 bits: the fifth group holds three of them
                    fail(start, std::string("length prefix of ") + what + " is malformed");
                    return {};
                }
                length |= static_cast<std::uint32_t>(b) << 28;
                break;
            }
            length |= static_cast<std::uint32_t>(b & 0x7F) << (7 * group);
            if (!(b & 0x80)) break;
        }
        // Tested before the string is built, so a corrupt length cannot cause a huge allocation or
        // a read past the input.
        if (length > remaining()) {
            fail(start, std::string("length prefix of ") + what + " (" + std::to_string(length) +
                            " bytes) runs past the end (" + std::to_string(remaining()) + " left)");
            return {};
        }
        std::string s(reinterpret_cast<const char*>(in_.data() + pos_), length);
        if (!validUtf8(s)) {
            fail(pos_, std::string(what) + " is not valid UTF-8");
            return {};
        }
        pos_ += length;
        return s;
    }

private:
    std::span<const std::uint8_t> in_;
    std::size_t pos_ = 0;
    std::string error_;
};

// to_string widens the byte to int, so the message shows a number and not a raw character.
std::string recordTypeText(std::uint8_t type) { return "record type " + std::to_string(type); }

}  // namespace

std::string_view memberTypeName(MemberType type) {
    switch (type) {
        case MemberType::Boolean:
            return "Boolean";
        case MemberType::Int32:
            return "Int32";
        case MemberType::Int64:
            return "Int64";
        case MemberType::Single:
            return "Single";
        case MemberType::Double:
            return "Double";
        case MemberType::String:
            return "String";
    }
    // Reached only by a value outside the enumeration.
    return "?";
}

// The literal types matter: the alternative held here marks the member's type, and setMember later
// accepts just a value holding the same alternative.
Value defaultValue(MemberType type) {
    switch (type) {
        case MemberType::Boolean:
            return false;
        case MemberType::Int32:
            return std::int32_t{0};
        case MemberType::Int64:
            return std::int64_t{0};
        case MemberType::Single:
            return 0.0f;
        case MemberType::Double:
            return 0.0;
        case MemberType::String:
            break;
    }
    // A string starts as null, not as empty text; encode writes the two differently.
    return std::optional<std::string>{};
}

// Returns the first exact match, or null if there is none. The pointer leads into record.members,
// so adding or removing members can invalidate it.
const Member* Record::find(std::string_view name) const {
    for (const auto& m : members)
        if (m.name == name) return &m;
    return nullptr;
}

// Decodes each code point and accepts just the shortest form of a valid one; empty text passes.
// encode and Reader::lps both use it, so text is held to the same rule in both directions.
bool validUtf8(std::string_view text) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    for (std::size_t i = 0; i < n;) {
        const unsigned char c = p[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        std::size_t len;
        std::uint32_t cp;
        // The leading bits give the sequence length and the mask keeps the payload: C3 matches
        // here, with len 2 and cp 3.
        if ((c & 0xE0) == 0xC0) {
            len = 2;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            len = 3;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            len = 4;
            cp = c & 0x07;
        } else {
            // Either a continuation byte without a lead, 80 to BF, or a lead of F8 and above.
            return false;
        }
        // Guards the inner loop against a sequence cut off at the end. i is below n here, so the
        // subtraction cannot wrap.
        if (n - i < len) return false;
        for (std::size_t k = 1; k < len; ++k) {
            if ((p[i + k] & 0xC0) != 0x80) return false;
            // Each continuation byte adds six bits: for C3 A9, cp goes from 3 to (3 << 6) | 0x29 =
            // 0xE9.
            cp = (cp << 6) | (p[i + k] & 0x3F);
        }
        // The smallest code point that needs this length. C0 80 decodes to 0, below 0x80, and is
        // refused as overlong; surrogates and values above 0x10FFFF fail as well.
        const std::uint32_t minimum = len == 2 ? 0x80 : len == 3 ? 0x800 : 0x10000;
        if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += len;
    }
    return true;
}

// Checks names and text before any byte is produced. decode refuses invalid UTF-8 and repeated
// members, so a record with either could be written but not read back.
Result<std::vector<std::uint8_t>> encode(const Record& record) {
    if (record.className.empty() || !validUtf8(record.className)) return Error{"class name is empty or not UTF-8"};
    if (record.libraryName.empty() || !validUtf8(record.libraryName))
        return Error{"library name is empty or not UTF-8"};
    // Holds views into the record's own names, which stay put because the record is const and
    // outlives the set.
    std::set<std::string_view> names;
    for (const auto& m : record.members) {
        if (m.name.empty() || !validUtf8(m.name)) return Error{"member name is empty or not UTF-8"};
        if (!names.insert(m.name).second) return Error{"duplicate member " + m.name};
        // The three tests pick out a member that is a string and is not null; a null string has no
        // text to check.
        if (const auto* s = std::get_if<std::optional<std::string>>(&m.value); s && *s && !validUtf8(**s))
            return Error{"member " + m.name + " is not valid UTF-8"};
    }

    Writer w;
    w.byte(kSerializedStreamHeader);
    // Names the object that is the root. The class record below repeats the same id, and decode
    // insists that they match.
    w.i32(kRootId);
    w.i32(-1);  // header id
    w.i32(1);   // major version
    w.i32(0);   // minor version

    // The library is declared ahead of the class because decode looks the class's library id up
    // among those already read.
    w.byte(kBinaryLibrary);
    w.i32(kLibraryId);
    w.lps(record.libraryName);

    w.byte(kClassWithMembersAndTypes);
    w.i32(kRootId);
    w.lps(record.className);
    w.i32(static_cast<std::int32_t>(record.members.size()));
    // Three separate runs, not one entry per member. An Int32 "a" and a String "b" give both
    // names, then the binary types 0 and 1, then the single primitive code 8, since strings have
    // no code.
    for (const auto& m : record.members) w.lps(m.name);
    for (const auto& m : record.members) w.byte(m.type() == MemberType::String ? kString : kPrimitive);
    for (const auto& m : record.members)
        if (m.type() != MemberType::String) w.byte(primitiveCode(m.type()));
    w.i32(kLibraryId);

    // Counts strings that are present; a null string uses no id.
    std::int32_t nextId = kFirstStringId;
    for (const auto& m : record.members) {
        // Primitive values carry no tag of their own. A reader finds their type from the lists
        // above, so values must follow in the same member order.
        std::visit(
            [&](const auto& v) {
                using V = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<V, bool>)
                    w.byte(v ? 1 : 0);
                else if constexpr (std::is_same_v<V, std::int32_t>)
                    w.i32(v);
                else if constexpr (std::is_same_v<V, std::int64_t>)
                    w.i64(v);
                else if constexpr (std::is_same_v<V, float>)
                    w.f32(v);
                else if constexpr (std::is_same_v<V, double>)
                    w.f64(v);
                else {
                    // Null takes one byte. An empty string takes six: the record type, a four-byte
                    // id and a zero length.
                    if (!v) {
                        w.byte(kObjectNull);
                    } else {
                        w.byte(kBinaryObjectString);
                        w.i32(nextId++);
                        w.lps(*v);
                    }
                }
            },
            m.value);
    }
    w.byte(kMessageEnd);
    // The same limit that decode applies first, so encode does not hand out a record that decode
    // would refuse for its size.
    if (w.size() > kMaxRecordBytes) return Error{"record is larger than " + std::to_string(kMaxRecordBytes) + " bytes"};
    return w.take();
}

// Strict parser: it returns either a complete record or the first problem with its offset. Because
// failures stick in the reader, the checks below test failed() first, so that a zero from a failed
// read is not judged as data.
Result<Record> decode(std::span<const std::uint8_t> bytes) {
    if (bytes.size() > kMaxRecordBytes)
        return Error{"file is larger than " + std::to_string(kMaxRecordBytes) + " bytes"};
    Reader r(bytes);
    Record record;

    // Start of the record being read, used as the position in messages about that record.
    std::size_t at = r.offset();
    std::uint8_t type = r.byte("header");
    if (!r.failed() && type != kSerializedStreamHeader)
        r.fail(at, recordTypeText(type) + " where the serialization header belongs: not a saved record");
    const std::int32_t rootId = r.i32("root id");
    const std::int32_t headerId = r.i32("header id");
    const std::int32_t major = r.i32("major version");
    const std::int32_t minor = r.i32("minor version");
    if (!r.failed() && (headerId != -1 || major != 1 || minor != 0))
        r.fail(at, "unsupported header (id " + std::to_string(headerId) + ", version " + std::to_string(major) + "." +
                       std::to_string(minor) + ")");
    if (!r.failed() && rootId <= 0) r.fail(at, "root id " + std::to_string(rootId) + " is not a valid object id");

    // Object ids seen so far (libraries, the class, strings): they must be unique.
    std::set<std::int32_t> ids;
    // Kept apart from ids so that a class can refer only to a library and a reference only to a
    // string, though they share one id space.
    std::unordered_map<std::int32_t, std::string> libraries;
    std::unordered_map<std::int32_t, std::string> strings;
    // The caller passes where its record starts, so the message points there and not to the id
    // field. Ids must be positive, which also keeps 0 out of the two maps.
    auto claimId = [&](std::int32_t id, std::size_t where, const char* what) {
        if (r.failed()) return;
        if (id <= 0)
            r.fail(where, std::string(what) + " id " + std::to_string(id) + " is not positive");
        else if (!ids.insert(id).second)
            r.fail(where, std::string(what) + " id " + std::to_string(id) + " used twice");
    };

    // Libraries, then the one class record.
    for (;;) {
        if (r.failed()) return r.error();
        at = r.offset();
        type = r.byte("record type");
        if (r.failed()) return r.error();
        if (type == kBinaryLibrary) {
            const std::int32_t id = r.i32("library id");
            claimId(id, at, "library");
            std::string name = r.lps("library name");
            if (!r.failed()) libraries.emplace(id, std::move(name));
            // Several libraries may be declared. The loop ends because each turn uses up input or
            // fails.
            continue;
        }
        if (type != kClassWithMembersAndTypes) {
            r.fail(at, recordTypeText(type) + " where a class record with member types belongs");
            return r.error();
        }
        break;
    }

    const std::int32_t objectId = r.i32("object id");
    claimId(objectId, at, "object");
    // at still holds the offset of the class record, set in the last turn of the loop.
    if (!r.failed() && objectId != rootId)
        r.fail(at, "class record id " + std::to_string(objectId) + " is not the root id " + std::to_string(rootId));
    record.className = r.lps("class name");
    const std::size_t countAt = r.offset();
    const std::int32_t count = r.i32("member count");
    if (r.failed()) return r.error();
    // Each member takes at least two bytes (its name and its type), so a larger count is corrupt.
    if (count < 0 || static_cast<std::size_t>(count) > r.remaining() / 2) {
        r.fail(countAt, "member count " + std::to_string(count) + " does not fit in the file");
        return r.error();
    }
    std::vector<std::string> names;
    // Cannot be driven up by a corrupt count, as the check above ties it to the bytes present.
    names.reserve(static_cast<std::size_t>(count));
    std::set<std::string> seen;
    for (std::int32_t i = 0; i < count && !r.failed(); ++i) {
        const std::size_t nameAt = r.offset();
        names.push_back(r.lps("member name"));
        // Record::find returns the first match, so a second member of the same name could not be
        // reached.
        if (!r.failed() && !seen.insert(names.back()).second)
            r.fail(nameAt, "member " + names.back() + " appears twice");
    }
    std::vector<std::uint8_t> binaryTypes;
    binaryTypes.reserve(names.size());
    for (std::size_t i = 0; i < names.size() && !r.failed(); ++i) {
        const std::size_t typeAt = r.offset();
        const std::uint8_t bt = r.byte("member type");
        if (!r.failed() && bt != kPrimitive && bt != kString)
            r.fail(typeAt, "member " + names[i] + " has binary type " + std::to_string(bt) +
                               " (only primitives and strings are supported)");
        binaryTypes.push_back(bt);
    }
    std::vector<MemberType> types;
    types.reserve(names.size());
    for (std::size_t i = 0; i < names.size() && !r.failed(); ++i) {
        // Strings have no byte in this run, so nothing is read for them; reading one would shift
        // all that follows.
        if (binaryTypes[i] == kString) {
            types.push_back(MemberType::String);
            continue;
        }
        const std::size_t primAt = r.offset();
        const std::uint8_t code = r.byte("primitive type");
        const auto mt = memberTypeOfPrimitive(code);
        if (!r.failed() && !mt)
            r.fail(primAt, "member " + names[i] + " has unsupported primitive type " + std::to_string(code));
        // Boolean merely fills the slot after a failure. The loop then stops and decode returns
        // the error before types is used.
        types.push_back(mt.value_or(MemberType::Boolean));
    }
    const std::size_t libAt = r.offset();
    const std::int32_t libraryId = r.i32("library id");
    if (r.failed()) return r.error();
    // The class may name any library declared before it, not just the latest one.
    const auto lib = libraries.find(libraryId);
    if (lib == libraries.end()) {
        r.fail(libAt, "class refers to library " + std::to_string(libraryId) + " that was not declared");
        return r.error();
    }
    record.libraryName = lib->second;

    record.members.reserve(names.size());
    for (std::size_t i = 0; i < names.size() && !r.failed(); ++i) {
        // Copies the name and starts from the default, so the member has its declared type before
        // the value is read.
        Member m{names[i], defaultValue(types[i])};
        switch (types[i]) {
            case MemberType::Boolean: {
                const std::size_t valueAt = r.offset();
                const std::uint8_t b = r.byte("boolean value");
                // Bytes other than 0 and 1 are refused, not taken as true.
                if (!r.failed() && b > 1)
                    r.fail(valueAt, "member " + m.name + " holds boolean byte " + std::to_string(b));
                m.value = b == 1;
                break;
            }
            case MemberType::Int32:
                m.value = r.i32("Int32 value");
                break;
            case MemberType::Int64:
                m.value = r.i64("Int64 value");
                break;
            case MemberType::Single:
                m.value = r.f32("Single value");
                break;
            case MemberType::Double:
                m.value = r.f64("Double value");
                break;
            case MemberType::String: {
                const std::size_t valueAt = r.offset();
                // Unlike a primitive, a string value begins with a record type: null, a new string
                // or a reference to an earlier one.
                const std::uint8_t rt = r.byte("string value record");
                if (r.failed()) break;
                if (rt == kObjectNull) {
                    m.value = std::optional<std::string>{};
                } else if (rt == kBinaryObjectString) {
                    const std::int32_t id = r.i32("string id");
                    claimId(id, valueAt, "string");
                    std::string s = r.lps("string value");
                    // Stores a copy for later references. This has to come before the move on the
                    // next line, which empties s.
                    if (!r.failed()) strings.emplace(id, s);
                    m.value = std::optional<std::string>{std::move(s)};
                } else if (rt == kMemberReference) {
                    const std::int32_t id = r.i32("reference id");
                    // Strings enter the map as they are read, so a reference to a later string
                    // fails. If the id could not be read, the lookup uses 0, which is not in the
                    // map, and the reader's own error stands.
                    const auto it = strings.find(id);
                    if (!r.failed() && it == strings.end())
                        r.fail(valueAt, "member " + m.name + " refers to object " + std::to_string(id) +
                                            " that is no earlier string");
                    else if (!r.failed())
                        m.value = std::optional<std::string>{it->second};
                } else {
                    r.fail(valueAt, "member " + m.name + " is a string but holds " + recordTypeText(rt));
                }
                break;
            }
        }
        record.members.push_back(std::move(m));
    }
    if (r.failed()) return r.error();

    at = r.offset();
    type = r.byte("end of message");
    if (r.failed()) return r.error();
    if (type != kMessageEnd) {
        r.fail(at, recordTypeText(type) + " where the end of the message belongs");
        return r.error();
    }
    // The input has to end with the end marker, so appended data is an error and not ignored.
    if (r.remaining() != 0) {
        r.fail(r.offset(), std::to_string(r.remaining()) + " bytes after the end of the message");
        return r.error();
    }
    return record;
}

// Checks the class name and that each listed member is present with the listed type, stopping at
// the first mismatch. Extra members, member order and the library name are not compared.
Status conform(const Record& record, std::string_view className, std::span<const MemberShape> members) {
    if (record.className != className)
        return Error{"record is of type " + record.className + ", expected " + std::string(className)};
    for (const auto& shape : members) {
        const Member* m = record.find(shape.name);
        if (!m) return Error{"record " + record.className + " lacks member " + std::string(shape.name)};
        if (m->type() != shape.type)
            return Error{"member " + std::string(shape.name) + " is " + std::string(memberTypeName(m->type())) +
                         ", expected " + std::string(memberTypeName(shape.type))};
    }
    return {};
}

// Members take the order of the given shapes, which is also the order in which encode writes them.
Record makeRecord(std::string_view libraryName, std::string_view className, std::span<const MemberShape> members) {
    Record record{std::string(libraryName), std::string(className), {}};
    record.members.reserve(members.size());
    for (const auto& shape : members)
        record.members.push_back(Member{std::string(shape.name), defaultValue(shape.type)});
    return record;
}

// Changes an existing member and adds none. The result is false, with the record unchanged, if the
// name is unknown or the type differs.
bool setMember(Record& record, std::string_view name, Value value) {
    for (auto& m : record.members) {
        if (m.name != name) continue;
        // No conversion takes place: an Int32 value offered to an Int64 member is refused, which
        // keeps the record's shape fixed.
        if (m.value.index() != value.index()) return false;
        m.value = std::move(value);
        return true;
    }
    return false;
}

}  // namespace save
