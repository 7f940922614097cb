#include "server/net/WebRoot.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <ctime>
#include <optional>
#include <system_error>
#include <vector>

namespace server {

namespace fs = std::filesystem;

namespace {

// [SECTION] Small text helpers

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

bool equalsNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Splits `s` at `sep`, keeping empty pieces.
std::vector<std::string_view> split(std::string_view s, char sep) {
    std::vector<std::string_view> parts;
    for (;;) {
        const auto at = s.find(sep);
        parts.push_back(s.substr(0, at));
        if (at == std::string_view::npos) return parts;
        s.remove_prefix(at + 1);
    }
}

// RFC 9110's date form, built by hand: strftime's names follow the locale.
std::string httpDate(std::time_t t) {
    static constexpr std::array<const char*, 7> kDays{"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static constexpr std::array<const char*, 12> kMonths{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::tm tm{};
    gmtime_r(&t, &tm);
    char out[40];
    std::snprintf(out, sizeof out, "%s, %02d %s %04d %02d:%02d:%02d GMT", kDays[tm.tm_wday % 7], tm.tm_mday,
                  kMonths[tm.tm_mon % 12], tm.tm_year + 1900, tm.tm_hour, tm.tm_min, tm.tm_sec);
    return out;
}

// A regular file inside `root` (symlinks followed, but only to places inside it).
struct Found {
    fs::path path;
    struct stat info {};
};

std::optional<Found> regularInside(const fs::path& root, const fs::path& candidate, bool* isFolder = nullptr) {
    std::error_code ec;
    fs::path real = fs::canonical(candidate, ec);
    if (ec) return std::nullopt;
    const std::string& r = root.native();
    const std::string& p = real.native();
    if (p != r && !(p.size() > r.size() && p.compare(0, r.size(), r) == 0 && (r.back() == '/' || p[r.size()] == '/')))
        return std::nullopt;
    Found found{std::move(real), {}};
    if (::stat(found.path.c_str(), &found.info) != 0) return std::nullopt;
    if (S_ISDIR(found.info.st_mode)) {
        if (isFolder) *isFolder = true;
        return std::nullopt;
    }
    if (!S_ISREG(found.info.st_mode)) return std::nullopt;
    return found;
}

std::string etagOf(const struct stat& info, std::string_view coding) {
    char out[80];
    const long long ns = static_cast<long long>(info.st_mtim.tv_sec) * 1000000000LL + info.st_mtim.tv_nsec;
    std::snprintf(out, sizeof out, "\"%llx-%llx%s%.*s\"", static_cast<unsigned long long>(info.st_size),
                  static_cast<unsigned long long>(ns), coding.empty() ? "" : "-", static_cast<int>(coding.size()),
                  coding.data());
    return out;
}

bool matchesAny(std::string_view ifNoneMatch, const std::string& etag) {
    for (std::string_view tag : split(ifNoneMatch, ',')) {
        tag = trim(tag);
        if (tag == "*") return true;
        if (tag.substr(0, 2) == "W/") tag.remove_prefix(2);  // weak comparison, as for GET
        if (tag == etag) return true;
    }
    return false;
}

}  // namespace

// [SECTION] The rules

namespace web {

std::string relativePath(std::string_view target) {
    target = target.substr(0, target.find_first_of("?#"));
    if (target.empty() || target.front() != '/') return {};  // "*", absolute-form "http://..."
    std::string decoded;
    decoded.reserve(target.size());
    for (std::size_t i = 0; i < target.size(); ++i) {
        char c = target[i];
        if (c == '%') {
            if (i + 2 >= target.size()) return {};
            const int hi = hexValue(target[i + 1]), lo = hexValue(target[i + 2]);
            if (hi < 0 || lo < 0) return {};
            c = static_cast<char>(hi * 16 + lo);
            // An encoded separator would change where the path goes under a folder's rules.
            if (c == '/' || c == '\\') return {};
            i += 2;
        }
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f || c == '\\') return {};
        decoded.push_back(c);
    }
    std::vector<std::string_view> segments = split(std::string_view(decoded).substr(1), '/');
    std::string relative;
    for (std::size_t i = 0; i < segments.size(); ++i) {
        const std::string_view s = segments[i];
        const bool last = i + 1 == segments.size();
        if (s.empty()) {
            if (!last) return {};      // "//": an absolute path in disguise, or a folder listing
            relative += "index.html";  // "/" and "/folder/"
            break;
        }
        if (s.front() == '.') return {};  // "..", ".", and hidden names (".git", ".htpasswd")
        relative.append(s);
        if (!last) relative.push_back('/');
    }
    return relative;
}

std::string contentType(std::string_view name) {
    struct Type {
        std::string_view extension;
        std::string_view type;
    };
    static constexpr Type kTypes[] = {
        {".html", "text/html; charset=utf-8"},
        {".htm", "text/html; charset=utf-8"},
        {".js", "text/javascript; charset=utf-8"},
        {".mjs", "text/javascript; charset=utf-8"},
        {".wasm", "application/wasm"},
        {".css", "text/css; charset=utf-8"},
        {".json", "application/json"},
        {".map", "application/json"},
        {".txt", "text/plain; charset=utf-8"},
        {".webmanifest", "application/manifest+json"},
        {".ttf", "font/ttf"},
        {".otf", "font/otf"},
        {".woff", "font/woff"},
        {".woff2", "font/woff2"},
        {".ogg", "audio/ogg"},
        {".oga", "audio/ogg"},
        {".wav", "audio/wav"},
        {".mp3", "audio/mpeg"},
        {".png", "image/png"},
        {".jpg", "image/jpeg"},
        {".jpeg", "image/jpeg"},
        {".gif", "image/gif"},
        {".webp", "image/webp"},
        {".svg", "image/svg+xml"},
        {".ico", "image/x-icon"},
        {".data", "application/octet-stream"},
        {".gz", "application/gzip"},
        {".br", "application/octet-stream"},
    };
    const auto dot = name.rfind('.');
    if (dot != std::string_view::npos && name.find('/', dot) == std::string_view::npos) {
        const std::string_view ext = name.substr(dot);
        for (const Type& t : kTypes)
            if (equalsNoCase(ext, t.extension)) return std::string(t.type);
    }
    return "application/octet-stream";
}

bool accepts(std::string_view acceptEncoding, std::string_view coding) {
    std::optional<bool> named, any;
    for (std::string_view item : split(acceptEncoding, ',')) {
        const auto semi = item.find(';');
        const std::string_view name = trim(item.substr(0, semi));
        bool positive = true;
        if (semi != std::string_view::npos) {
            for (std::string_view param : split(item.substr(semi + 1), ';')) {
                param = trim(param);
                if (param.size() < 2 || std::tolower(static_cast<unsigned char>(param[0])) != 'q' || param[1] != '=')
                    continue;
                // q=0, q=0.0, q=0.000: refused; anything else above zero takes it.
                const std::string_view q = param.substr(2);
                positive = q.find_first_not_of("0.") != std::string_view::npos;
            }
        }
        if (equalsNoCase(name, coding) || (coding == "gzip" && equalsNoCase(name, "x-gzip")))
            named = positive;
        else if (name == "*")
            any = positive;
    }
    return named.value_or(any.value_or(false));
}

bool hashedName(std::string_view name) {
    name = name.substr(name.rfind('/') == std::string_view::npos ? 0 : name.rfind('/') + 1);
    std::vector<std::string_view> parts = split(name, '.');
    if (parts.size() < 3) return false;  // a stem, the hash, an extension at least
    for (std::size_t i = 1; i + 1 < parts.size(); ++i) {
        const std::string_view p = parts[i];
        if (p.size() >= 8 && std::all_of(p.begin(), p.end(), [](char c) { return hexValue(c) >= 0; })) return true;
    }
    return false;
}

}  // namespace web

// [SECTION] WebRoot

base::Result<std::unique_ptr<WebRoot>> WebRoot::open(const std::string& folder, WebLimits limits) {
    std::error_code ec;
    fs::path real = fs::canonical(folder, ec);
    if (ec) return base::Error{"web root " + folder + ": " + ec.message()};
    if (!fs::is_directory(real, ec)) return base::Error{"web root " + folder + " is not a folder"};
    return std::unique_ptr<WebRoot>(new WebRoot(std::move(real), limits));
}

WebRoot::Answer WebRoot::find(std::string_view target, std::string_view acceptEncoding,
                              std::string_view ifNoneMatch) const {
    Answer answer;
    std::string relative = web::relativePath(target);
    if (relative.empty()) {
        answer.kind = Answer::Kind::kBadRequest;
        return answer;
    }
    bool folder = false;
    std::optional<Found> file = regularInside(folder_, folder_ / relative, &folder);
    if (!file && folder) {  // "/play" naming a folder: its index page, never a listing
        relative += "/index.html";
        file = regularInside(folder_, folder_ / relative);
    }
    if (!file) return answer;  // kNotFound

    answer.contentType = web::contentType(relative);
    answer.cacheControl = web::hashedName(relative) ? "public, max-age=31536000, immutable" : "no-cache";
    answer.file = file->path;
    const struct stat* chosen = &file->info;
    std::optional<Found> sibling;
    for (const char* coding : {"br", "gzip"}) {
        const std::string suffix = std::string(coding) == "br" ? ".br" : ".gz";
        std::optional<Found> candidate = regularInside(folder_, fs::path(file->path.native() + suffix));
        if (!candidate) continue;
        answer.varies = true;
        if (!sibling && web::accepts(acceptEncoding, coding)) {
            sibling = std::move(candidate);
            answer.contentEncoding = coding;
        }
    }
    if (sibling) {
        answer.file = sibling->path;
        chosen = &sibling->info;
    }
    answer.size = static_cast<std::uint64_t>(chosen->st_size);
    answer.etag = etagOf(*chosen, answer.contentEncoding);
    answer.lastModified = httpDate(chosen->st_mtim.tv_sec);
    if (!ifNoneMatch.empty() && matchesAny(ifNoneMatch, answer.etag)) {
        answer.kind = Answer::Kind::kNotModified;
        return answer;
    }
    if (answer.size > limits_.maxFileBytes) {
        answer.kind = Answer::Kind::kTooLarge;
        return answer;
    }
    if (limits_.maxOpenFiles && open_->fetch_add(1) >= limits_.maxOpenFiles) {
        --*open_;
        answer.kind = Answer::Kind::kBusy;
        return answer;
    }
    if (!limits_.maxOpenFiles) ++*open_;
    answer.lease = std::make_unique<Lease>(open_);
    answer.kind = Answer::Kind::kFile;
    return answer;
}

}  // namespace server
