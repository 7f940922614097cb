#include "server/storage/Database.hpp"

#include <vector>

#include "server/storage/PostgresStorage.hpp"
#include "server/storage/SqliteStorage.hpp"

namespace server {
namespace {

std::size_t schemeLength(std::string_view db) {
    for (std::string_view scheme : {std::string_view("postgresql://"), std::string_view("postgres://")})
        if (db.substr(0, scheme.size()) == scheme) return scheme.size();
    return 0;
}

std::string percentDecoded(std::string_view text) {
    auto hex = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && hex(text[i + 1]) >= 0 && hex(text[i + 2]) >= 0) {
            out.push_back(static_cast<char>(hex(text[i + 1]) * 16 + hex(text[i + 2])));
            i += 2;
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

struct Span {
    std::size_t begin, end;
};

// Where the address holds a password, read the way libpq reads a connection URI: the user part
// runs to the first '@' that comes before any '/', its password follows the first ':'; a query
// parameter named "password" holds one too.
std::vector<Span> passwordSpans(std::string_view db) {
    std::vector<Span> spans;
    const std::size_t start = schemeLength(db);
    if (start == 0) return spans;
    const std::size_t at = db.find_first_of("@/", start);
    if (at != std::string_view::npos && db[at] == '@') {
        const std::size_t colon = db.find(':', start);
        if (colon < at) spans.push_back({colon + 1, at});
    }
    const std::size_t query = db.find('?', start);
    for (std::size_t p = query == std::string_view::npos ? db.size() : query + 1; p < db.size();) {
        std::size_t amp = db.find('&', p);
        if (amp == std::string_view::npos) amp = db.size();
        const std::string_view param = db.substr(p, amp - p);
        const std::size_t eq = param.find('=');
        if (eq != std::string_view::npos && percentDecoded(param.substr(0, eq)) == "password")
            spans.push_back({p + eq + 1, amp});
        p = amp + 1;
    }
    return spans;
}

}  // namespace

bool isPostgresAddress(std::string_view db) { return schemeLength(db) != 0; }

std::string printableDbAddress(std::string_view db) {
    std::string out(db);
    std::vector<Span> spans = passwordSpans(db);
    for (auto it = spans.rbegin(); it != spans.rend(); ++it)  // from the back: earlier offsets stay valid
        if (it->end > it->begin) out.replace(it->begin, it->end - it->begin, "***");
    return out;
}

std::string hideDbSecrets(std::string message, std::string_view db) {
    for (const Span& span : passwordSpans(db)) {
        const std::string_view raw = db.substr(span.begin, span.end - span.begin);
        for (const std::string& secret : {std::string(raw), percentDecoded(raw)}) {
            if (secret.empty()) continue;
            for (std::size_t at = message.find(secret); at != std::string::npos; at = message.find(secret, at + 3))
                message.replace(at, secret.size(), "***");
        }
    }
    return message;
}

base::Result<std::unique_ptr<EngineStorage>> openDatabase(const std::string& db, std::int64_t nowMs) {
    auto engine = [](auto opened) -> base::Result<std::unique_ptr<EngineStorage>> {
        if (!opened) return base::Error{opened.error()};
        return std::unique_ptr<EngineStorage>(std::move(opened).value());
    };
    if (isPostgresAddress(db)) return engine(PostgresStorage::open(db, nowMs));
    return engine(SqliteStorage::open(db, nowMs));
}

}  // namespace server
