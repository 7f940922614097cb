#pragma once
// Whole-file reads and crash-safe replacement of a file.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "platform/save/Result.hpp"

namespace save {

// Result of reading a file that may legitimately be absent.
struct FileBytes {
    bool exists = false;
    std::vector<std::uint8_t> bytes;
};

// Reads the whole file; a missing file is not an error (exists == false). Files larger than
// `maxBytes` are refused rather than read.
Result<FileBytes> readFile(const std::string& path, std::size_t maxBytes);

// Replaces `path` with `bytes`: writes a temporary file next to it (mode 0600), flushes it to
// disk, renames it over the old file and flushes the folder. On any failure the temporary file
// is removed, the previous file is left as it was and the reason is returned.
Status writeFileAtomic(const std::string& path, std::span<const std::uint8_t> bytes);

// Called after every file writeFileAtomic() replaced, with its path: where files live in a
// store that must be told to keep them (the browser's), the player flushes it from here.
std::function<void(const std::string&)>& writeObserver();

// Creates `folder` and any missing parents (new folders get mode 0700); fine if it exists.
Status ensureFolder(const std::string& folder);

}  // namespace save
