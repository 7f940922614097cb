#include "server/core/Leaderboards.hpp"

#include <nlohmann/json.hpp>

#include <array>
#include <chrono>
#include <limits>

namespace server {
namespace {

enum class Keep { Best, Latest };
enum class Order { HighestFirst, SmallestNonZeroFirst, Arrival };

struct Rule {
    std::string_view code;
    Keep keep;
    Order order;
    std::string_view primary;
    std::string_view secondary;
};

constexpr std::array kRules{
    Rule{"en", Keep::Best, Order::HighestFirst, "p", ""},
    Rule{"bp", Keep::Latest, Order::HighestFirst, "p", ""},
    Rule{"dp", Keep::Latest, Order::HighestFirst, "p", ""},
    Rule{"levelLed", Keep::Latest, Order::HighestFirst, "lvl", "levelPuan"},
    Rule{"5soru", Keep::Best, Order::HighestFirst, "p", ""},
    Rule{"300sn", Keep::Best, Order::HighestFirst, "p", ""},
    Rule{"basLed1", Keep::Latest, Order::HighestFirst, "bp", ""},
    Rule{"msgled", Keep::Latest, Order::HighestFirst, "led", ""},
    Rule{"onlinePlayers", Keep::Latest, Order::HighestFirst, "online", "dp"},
    Rule{"randomNumbers", Keep::Latest, Order::Arrival, "", ""},
    Rule{"chalP", Keep::Latest, Order::SmallestNonZeroFirst, "p", ""},
    Rule{"stats", Keep::Latest, Order::Arrival, "", ""},  // each player's statistics
};
constexpr Rule kDayRule{"day.day.", Keep::Best, Order::HighestFirst, "p", ""};
constexpr std::string_view kDayPrefix = "day.day.";
// The daily set's board of one day: one result per player and day (the service refuses a second).
constexpr Rule kDailyRule{"daily.", Keep::Best, Order::HighestFirst, "p", ""};
constexpr std::string_view kDailyPrefix = "daily.";

bool isDated(std::string_view code, std::string_view prefix) {
    if (code.size() != prefix.size() + 8 || code.substr(0, prefix.size()) != prefix) return false;
    for (char c : code.substr(prefix.size()))
        if (c < '0' || c > '9') return false;
    return true;
}
bool isDayCode(std::string_view code) { return isDated(code, kDayPrefix); }

const Rule* ruleFor(std::string_view code) {
    for (const Rule& r : kRules)
        if (r.code == code) return &r;
    if (isDayCode(code)) return &kDayRule;
    return isDated(code, kDailyPrefix) ? &kDailyRule : nullptr;
}

std::int64_t number(const Values& values, std::string_view name) {
    if (name.empty()) return 0;
    const Value* v = findValue(values, name);
    return v && std::holds_alternative<std::int64_t>(*v) ? std::get<std::int64_t>(*v) : 0;
}

RankKey keyFor(const Rule& rule, const Values& values) {
    RankKey key;
    switch (rule.order) {
        case Order::HighestFirst:
            key.primary = number(values, rule.primary);
            key.secondary = number(values, rule.secondary);
            break;
        case Order::SmallestNonZeroFirst: {
            // a distance: smaller is better, 0 means "none yet" and ranks last
            std::int64_t p = number(values, rule.primary);
            key.primary =
                p == 0
                    ? std::numeric_limits<std::int64_t>::min()
                    : (p == std::numeric_limits<std::int64_t>::min() ? std::numeric_limits<std::int64_t>::max() : -p);
            break;
        }
        case Order::Arrival:
            break;
    }
    return key;
}

}  // namespace

const Value* findValue(const Values& values, std::string_view name) {
    for (const NamedValue& v : values)
        if (v.name == name) return &v.value;
    return nullptr;
}

namespace {
std::string yyyyMMdd(std::int64_t dayNumber) {
    using namespace std::chrono;
    year_month_day ymd{sys_days{days{dayNumber}}};
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d%02u%02u", static_cast<int>(ymd.year()), static_cast<unsigned>(ymd.month()),
                  static_cast<unsigned>(ymd.day()));
    return buf;
}
}  // namespace

std::string dayBoardCode(std::int64_t dayNumber) { return std::string(kDayPrefix) + yyyyMMdd(dayNumber); }

std::string dailyBoardCode(std::int64_t dayNumber) { return std::string(kDailyPrefix) + yyyyMMdd(dayNumber); }

bool Leaderboards::known(std::string_view shortCode) { return ruleFor(shortCode) != nullptr; }

std::optional<Leaderboards::Standing> Leaderboards::standing(std::string_view shortCode,
                                                             RankIndex::Member member) const {
    const Board* board = find(shortCode);
    if (!board) return std::nullopt;
    const RankKey* key = board->index.key(member);
    if (!key) return std::nullopt;
    return Standing{*key, &board->values.at(member)};
}

std::optional<EntryRecord> Leaderboards::decide(std::string_view shortCode, const std::string& userId,
                                                const Values& values, std::optional<Standing> current) {
    const Rule* rule = ruleFor(shortCode);
    if (!rule) return std::nullopt;
    RankKey key = keyFor(*rule, values);
    if (current) {
        const RankKey& old = current->key;
        bool sameOrder = old.primary == key.primary && old.secondary == key.secondary;
        if (rule->keep == Keep::Best &&
            (sameOrder || old.primary > key.primary || (old.primary == key.primary && old.secondary > key.secondary)))
            return std::nullopt;  // not better: the earlier entry stays, with its place among ties
        if (sameOrder && current->values && *current->values == values) return std::nullopt;
        key.seq = sameOrder ? old.seq : nextSeq_++;
    } else {
        key.seq = nextSeq_++;
    }
    return EntryRecord{std::string(shortCode), userId, key.primary, key.secondary, static_cast<std::int64_t>(key.seq),
                       valuesToJson(values)};
}

void Leaderboards::put(std::string_view shortCode, RankIndex::Member member, RankKey key, Values values) {
    auto it = boards_.find(shortCode);
    if (it == boards_.end()) it = boards_.emplace(std::string(shortCode), Board{}).first;
    it->second.index.set(member, key);
    it->second.values[member] = std::move(values);
    if (key.seq >= nextSeq_) nextSeq_ = key.seq + 1;
}

std::optional<EntryRecord> Leaderboards::submit(std::string_view shortCode, RankIndex::Member member,
                                                const std::string& userId, Values values) {
    auto record = decide(shortCode, userId, values, standing(shortCode, member));
    if (record)
        put(shortCode, member, RankKey{record->key1, record->key2, static_cast<std::uint64_t>(record->seq)},
            std::move(values));
    return record;
}

bool Leaderboards::restore(const EntryRecord& record, RankIndex::Member member) {
    if (!ruleFor(record.board) || record.seq <= 0) return false;
    Values values;
    if (!valuesFromJson(record.values, values)) return false;
    auto it = boards_.find(record.board);
    if (it == boards_.end()) it = boards_.emplace(record.board, Board{}).first;
    RankKey key{record.key1, record.key2, static_cast<std::uint64_t>(record.seq)};
    it->second.index.set(member, key);
    it->second.values[member] = std::move(values);
    if (key.seq >= nextSeq_) nextSeq_ = key.seq + 1;
    return true;
}

bool Leaderboards::restoreVersion(const EntryRecord& record, RankIndex::Member member, std::int64_t version) {
    auto it = boards_.find(record.board);
    if (it != boards_.end()) {
        auto held = it->second.versions.find(member);
        if (held != it->second.versions.end() && held->second >= version) return false;
    }
    if (!restore(record, member)) return false;
    boards_.find(record.board)->second.versions[member] = version;
    return true;
}

void Leaderboards::setVersion(std::string_view shortCode, RankIndex::Member member, std::int64_t version) {
    auto it = boards_.find(shortCode);
    if (it == boards_.end() || version <= 0) return;
    std::int64_t& held = it->second.versions[member];
    held = std::max(held, version);
}

bool Leaderboards::holdsLater(std::string_view shortCode, RankIndex::Member member, std::int64_t version) const {
    const Board* board = find(shortCode);
    if (!board || version <= 0) return false;
    auto held = board->versions.find(member);
    return held != board->versions.end() && held->second > version;
}

const Leaderboards::Board* Leaderboards::find(std::string_view shortCode) const {
    auto it = boards_.find(shortCode);
    return it == boards_.end() ? nullptr : &it->second;
}

std::vector<RankedEntry> Leaderboards::top(std::string_view shortCode, std::size_t n) const {
    std::vector<RankedEntry> out;
    const Board* board = find(shortCode);
    if (!board) return out;
    std::vector<RankIndex::Member> members;
    board->index.top(n, members);
    out.reserve(members.size());
    for (std::size_t i = 0; i < members.size(); ++i)
        out.push_back(RankedEntry{i + 1, members[i], &board->values.at(members[i])});
    return out;
}

std::optional<RankedEntry> Leaderboards::entry(std::string_view shortCode, RankIndex::Member member) const {
    const Board* board = find(shortCode);
    if (!board) return std::nullopt;
    std::uint64_t rank = board->index.rank(member);
    if (rank == 0) return std::nullopt;
    return RankedEntry{rank, member, &board->values.at(member)};
}

std::size_t Leaderboards::size(std::string_view shortCode) const {
    const Board* board = find(shortCode);
    return board ? board->index.size() : 0;
}

namespace {

void appendJsonString(std::string& out, std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    out.push_back('"');
    for (char c : text) {
        auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out.push_back('\\');
            out.push_back(c);
        } else if (u < 0x20) {
            out += "\\u00";
            out.push_back(kHex[u >> 4]);
            out.push_back(kHex[u & 0xf]);
        } else {
            out.push_back(c);  // UTF-8 passes through as it is
        }
    }
    out.push_back('"');
}

}  // namespace

// Written directly (one pass, one buffer): this runs for every leaderboard write.
std::string valuesToJson(const Values& values) {
    std::string out;
    out.reserve(16 + values.size() * 24);
    out.push_back('{');
    for (const NamedValue& v : values) {
        if (out.size() > 1) out.push_back(',');
        appendJsonString(out, v.name);
        out.push_back(':');
        if (const auto* n = std::get_if<std::int64_t>(&v.value))
            out += std::to_string(*n);
        else
            appendJsonString(out, std::get<std::string>(v.value));
    }
    out.push_back('}');
    return out;
}

protocol::Values toProtocol(const Values& values) {
    protocol::Values out;
    for (const NamedValue& v : values) out.emplace(v.name, v.value);
    return out;
}

bool valuesFromJson(std::string_view json, Values& out) {
    // Stored by valuesToJson in the order written; read back in that order.
    const nlohmann::ordered_json v = nlohmann::ordered_json::parse(json, nullptr, /*allow_exceptions=*/false);
    if (!v.is_object()) return false;
    out.clear();
    for (const auto& [k, val] : v.items()) {
        if (val.is_number_integer() && (!val.is_number_unsigned() || val.get<std::uint64_t>() <= INT64_MAX))
            out.push_back(NamedValue{k, val.get<std::int64_t>()});
        else if (val.is_string())
            out.push_back(NamedValue{k, val.get<std::string>()});
        else
            return false;
    }
    return true;
}

}  // namespace server
