#pragma once
// The web player's files, served from one folder: a request path is mapped to a regular file
// inside the folder or refused (no `..`, no escapes, no hidden names, no symlink leaving the
// folder, no listing of a folder). A precompressed `.br` or `.gz` sibling is chosen when the
// request's Accept-Encoding takes it; names that carry a content hash are cached for good,
// everything else is revalidated by its ETag.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "base/Result.hpp"

namespace server {

struct WebLimits {
    std::uint64_t maxFileBytes = 64ull * 1024 * 1024;  // larger files are not served
    std::size_t maxOpenFiles = 256;                    // files being sent at once; beyond: 503
    std::chrono::milliseconds sendWithin{120000};      // a file not sent by then: the connection is cut
};

class WebRoot {
public:
    // Holds one of the open-file places while a file is being sent.
    class Lease {
    public:
        explicit Lease(std::shared_ptr<std::atomic<std::size_t>> open) : open_(std::move(open)) {}
        ~Lease() { --*open_; }
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;

    private:
        std::shared_ptr<std::atomic<std::size_t>> open_;
    };

    // What to answer for one request.
    struct Answer {
        enum class Kind { kFile, kNotModified, kNotFound, kBadRequest, kBusy, kTooLarge };
        Kind kind = Kind::kNotFound;
        std::filesystem::path file;   // the variant to send (kFile)
        std::uint64_t size = 0;       // its size
        std::string contentType;      // of the file asked for, not of its compressed sibling
        std::string contentEncoding;  // "br", "gzip" or empty
        std::string cacheControl;
        std::string etag;              // quoted
        std::string lastModified;      // HTTP date
        bool varies = false;           // a compressed sibling exists: answers differ by Accept-Encoding
        std::unique_ptr<Lease> lease;  // kFile: held until the file is sent
    };

    // The folder, resolved once; fails when it is not a readable folder.
    static base::Result<std::unique_ptr<WebRoot>> open(const std::string& folder, WebLimits limits = {});

    // `target` is the request target as sent (path and query); `acceptEncoding` and
    // `ifNoneMatch` the request's headers (empty when absent).
    Answer find(std::string_view target, std::string_view acceptEncoding, std::string_view ifNoneMatch) const;

    const std::filesystem::path& folder() const { return folder_; }
    const WebLimits& limits() const { return limits_; }

private:
    WebRoot(std::filesystem::path folder, WebLimits limits) : folder_(std::move(folder)), limits_(limits) {}

    std::filesystem::path folder_;  // canonical
    WebLimits limits_;
    std::shared_ptr<std::atomic<std::size_t>> open_ = std::make_shared<std::atomic<std::size_t>>(0);
};

// The pieces of the WebRoot's rules, for its tests.
namespace web {
// The path relative to the root that `target` names ("index.html" for "/"), or empty when the
// target is refused: not starting with '/', a bad or encoded-control escape, an empty, "." or
// ".." segment, a name starting with '.', a backslash or a NUL.
std::string relativePath(std::string_view target);
// The Content-Type for a file name by its extension; application/octet-stream when unknown.
std::string contentType(std::string_view name);
// Whether the request's Accept-Encoding takes `coding` ("br", "gzip"): listed (or "*") with a
// q above 0.
bool accepts(std::string_view acceptEncoding, std::string_view coding);
// Whether a file name carries a content hash: a dot-separated part of at least 8 hex digits
// before the extension ("tebrun-web.3f2a9c1d.wasm").
bool hashedName(std::string_view name);
}  // namespace web

}  // namespace server
