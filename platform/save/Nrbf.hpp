#pragma once
// One serialized object in the MS-NRBF binary format, the way the .NET BinaryFormatter writes a
// [Serializable] class whose fields are primitives and strings:
//
//   SerializationHeader(root 1) BinaryLibrary(2, name) ClassWithMembersAndTypes(1, class name,
//   member names, member types, library 2) member values... MessageEnd
//
// String values are BinaryObjectString records (ids 3, 4, ...), ObjectNull for a null string,
// or, when read, a MemberReference to a string that appeared earlier in the same record.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/save/Result.hpp"

namespace save {

// The member types a record may hold. The order matches the alternatives of `Value`.
enum class MemberType : std::uint8_t { Boolean, Int32, Int64, Single, Double, String };

// A string member is nullable: std::nullopt is a null reference (the default of a .NET string).
using Value = std::variant<bool, std::int32_t, std::int64_t, float, double, std::optional<std::string>>;

std::string_view memberTypeName(MemberType type);  // "Boolean", "Int32", ... "String"
Value defaultValue(MemberType type);               // false, 0, 0, 0.0f, 0.0, null

struct Member {
    std::string name;
    Value value;
    MemberType type() const { return static_cast<MemberType>(value.index()); }
};

struct Record {
    std::string libraryName;  // assembly name written in the BinaryLibrary record
    std::string className;    // full type name, e.g. "SaveKull"
    std::vector<Member> members;

    const Member* find(std::string_view name) const;
};

// Largest encoded record the reader accepts; our records are a few hundred bytes.
inline constexpr std::size_t kMaxRecordBytes = 1 << 20;

// Writes one record. Fails only on a record that could not be read back (empty or invalid
// UTF-8 names, invalid UTF-8 string values, duplicate member names, oversized output).
Result<std::vector<std::uint8_t>> encode(const Record& record);

// Strict reader: exactly one class record with primitive and string members, then MessageEnd,
// then nothing. Anything else gives an error naming the byte offset and what was wrong.
Result<Record> decode(std::span<const std::uint8_t> bytes);

// The shape a caller expects: class name and, for each member it needs, name and type.
struct MemberShape {
    std::string_view name;
    MemberType type;
};

// Checks that `record` is of class `className` and has every member of `members` with the
// given type (extra members in the file are allowed and ignored).
Status conform(const Record& record, std::string_view className, std::span<const MemberShape> members);

// A record of class `className` holding every member of `members` at its default value.
Record makeRecord(std::string_view libraryName, std::string_view className, std::span<const MemberShape> members);

// Sets a member that the record already holds; false if it is missing or of another type.
bool setMember(Record& record, std::string_view name, Value value);

bool validUtf8(std::string_view text);

}  // namespace save
