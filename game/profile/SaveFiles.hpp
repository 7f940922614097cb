#pragma once
// Reading and writing the save files of the persistent data folder, for the components that
// own them. A file that is missing reads as nothing; one that cannot be read as the expected
// record is treated the same way and logged once; a failed write is logged and leaves the
// previous file in place. Nothing here is shown to the player.

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "game/profile/SaveRecords.hpp"
#include "platform/save/KeyStore.hpp"
#include "platform/save/Nrbf.hpp"

namespace engine {
class Component;
}

namespace saves {

// The data folder's path with `file` ("/tamrevoso.gd") appended.
std::string pathOf(const engine::Component& owner, std::string_view file);

// A fresh record with every member at its default.
save::Record fresh(std::string_view className, std::span<const save::MemberShape> members);

// The record in `file` if it exists and is a whole record of `className` holding every member
// of `members` with its type; otherwise nothing (logged unless the file is simply missing).
std::optional<save::Record> load(const engine::Component& owner, std::string_view file, std::string_view className,
                                 std::span<const save::MemberShape> members);

// Replaces `file` with `record`; false (logged) when it could not be written.
bool store(const engine::Component& owner, std::string_view file, const save::Record& record);

// Member values of a record that passed `load` (a null string reads as "").
std::string text(const save::Record& record, std::string_view member);
bool flag(const save::Record& record, std::string_view member);
int whole(const save::Record& record, std::string_view member);
float real(const save::Record& record, std::string_view member);

// This installation's key storage, in the user's config folder.
save::KeyStore keyStore();

}  // namespace saves
