// The custom event handlers: every event the game sends, with its declared attributes, and what
// each one does to the player's wallet, boards and duels.

#include <algorithm>
#include <limits>

#include "protocol/Titles.hpp"
#include "server/core/GameService.hpp"

namespace server {
namespace {

// [SECTION] Event declarations

enum class AttrType { Int, Long, String };
struct AttrDecl {
    std::string_view name;
    AttrType type;
    // Texts shown to other players (on the ticker's board) are capped so that a full board of
    // them fits one frame (the caps are settings), and carry no control characters.
    enum class Shown { No, Name, Text } shown = Shown::No;
};
struct EventDecl {
    std::string_view key;
    std::vector<AttrDecl> attrs;
};

const std::vector<EventDecl>& eventDecls() {
    using enum AttrType;
    static const std::vector<EventDecl> decls{
        {"dene", {{"g", Int}}},
        {"dene2", {{"g", Int}}},
        {"update", {{"updt", String}}},
        {"c", {{"p", Int}}},
        {"bp", {{"p", Int}}},
        {"dp", {{"p", Int}}},
        {"levelLed", {{"lvl", Int}, {"levelPuan", Int}}},
        {"5soru", {{"p", Int}}},
        {"daily", {{"day", Long}, {"p", Int}}},
        // The player's statistics, as the game counts them: every figure, each time one changes.
        {"stats", {{"g0", Int},  {"g1", Int},   {"g2", Int}, {"g3", Int}, {"g4", Int},  {"g5", Int},  {"ex", Int},
                   {"ds", Long}, {"dc", Int},   {"h0", Int}, {"h1", Int}, {"h2", Int},  {"h3", Int},  {"h4", Int},
                   {"h5", Int},  {"h6", Int},   {"h7", Int}, {"h8", Int}, {"h9", Int},  {"h10", Int}, {"h11", Int},
                   {"b5", Int},  {"b100", Int}, {"bd", Int}, {"st", Int}, {"bst", Int}, {"ldd", Long}}},
        {"300sn", {{"p", Int}}},
        {"addS1", {{"s1", Int}}},
        {"addGY", {{"gy", Int}}},
        {"addRY", {{"ry", Int}}},
        {"addPre", {{"pre", Int}}},
        {"addSY", {{"sy", Int}}},
        {"addLY", {{"ly", Int}}},
        {"setDT", {{"gy", Long}, {"go", Long}, {"sy", Long}, {"gb", Long}}},
        {"msg", {{"ad", String, AttrDecl::Shown::Name}, {"bas", String, AttrDecl::Shown::Text}, {"led", Int}}},
        {"onlinePlayers", {{"online", Int}, {"dp", Int}}},
        {"randomNumbers",
         {{"r1", Int}, {"r2", Int}, {"r3", Int}, {"r4", Int}, {"r5", Int}, {"r6", Int}, {"rMain", Int}}},
        {"chalP", {{"p", Int}}},
        {"chalEv", {{"challengeid", String}, {"kacS", Int}, {"kacY", Int}}},
        {"chalDraw", {{"challengeID", String}}},
    };
    return decls;
}

const char* typeName(AttrType t) { return t == AttrType::Int ? "an int" : t == AttrType::Long ? "a long" : "a string"; }

// Every attribute declared, present and of its type; nothing else.
Status validate(const EventDecl& decl, const protocol::Values& attributes, const TextLimits& texts) {
    using protocol::ErrorCode;
    for (const auto& [name, value] : attributes) {
        auto declared =
            std::find_if(decl.attrs.begin(), decl.attrs.end(), [&](const AttrDecl& s) { return s.name == name; });
        if (declared == decl.attrs.end())
            return makeError(ErrorCode::kBadAttribute,
                             "attribute \"" + name + "\" is not one of event \"" + std::string(decl.key) + "\"");
    }
    for (const AttrDecl& s : decl.attrs) {
        std::string name(s.name);
        auto found = attributes.find(s.name);
        if (found == attributes.end())
            return makeError(ErrorCode::kBadAttribute, "attribute \"" + name + "\" is missing");
        const protocol::Value& v = found->second;
        bool fits = false;
        if (s.type == AttrType::String) {
            if (const auto* text = std::get_if<std::string>(&v)) {
                const std::size_t max = s.shown == AttrDecl::Shown::Name   ? texts.maxDisplayName
                                        : s.shown == AttrDecl::Shown::Text ? texts.maxMessageText
                                                                           : kMaxStringAttribute;
                if (encodedLength(*text) > max)
                    return makeError(ErrorCode::kBadAttribute, "attribute \"" + name + "\" is too long (at most " +
                                                                   std::to_string(max) + " bytes)");
                if (s.shown != AttrDecl::Shown::No && !shownText(*text))
                    return makeError(ErrorCode::kBadAttribute,
                                     "attribute \"" + name + "\" must not hold control characters");
                fits = true;
            }
        } else if (const auto* n = std::get_if<std::int64_t>(&v)) {
            fits = s.type == AttrType::Long ||
                   (*n >= std::numeric_limits<std::int32_t>::min() && *n <= std::numeric_limits<std::int32_t>::max());
        }
        if (!fits) return makeError(ErrorCode::kBadAttribute, "attribute \"" + name + "\" must be " + typeName(s.type));
    }
    return {};
}

// Readers of attributes that validate() has checked.
std::int64_t num(const protocol::Values& a, std::string_view name) { return *a.getLong(name); }
std::string str(const protocol::Values& a, std::string_view name) { return *a.getString(name); }

std::int64_t saturatingAdd(std::int64_t a, std::int64_t b) {
    std::int64_t r;
    if (__builtin_add_overflow(a, b, &r))
        return b > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
    return r;
}

constexpr std::int64_t kMsPerDay = 24LL * 3600 * 1000;
// "addS1" with this many stars is the daily login reward (the other grants are 1000 and 10000).
constexpr std::int64_t kDailyLoginStars = 100;
std::int64_t dayNumber(std::int64_t ms) { return ms >= 0 ? ms / kMsPerDay : -((-ms + kMsPerDay - 1) / kMsPerDay); }

}  // namespace

// [SECTION] Before sign-in

bool GameService::answeredBeforeSignIn(std::string_view eventKey) { return eventKey == "dene" || eventKey == "update"; }

protocol::Values GameService::serverInfo(std::string_view key) const {
    if (key == "update") return protocol::Values{{"updt", config_.versionCode}, {"msg", config_.versionMessage}};
    return protocol::Values{{"g", dayNumber(now())}};
}

Result<protocol::LogEventReply> GameService::eventBeforeSignIn(const protocol::LogEvent& request) const {
    const auto& decl = eventDecls();
    auto it = std::find_if(decl.begin(), decl.end(), [&](const EventDecl& s) { return s.key == request.eventKey; });
    if (!answeredBeforeSignIn(request.eventKey) || it == decl.end())
        return makeError(protocol::ErrorCode::kUnauthenticated, "sign in first (register, authenticate or resume)");
    if (auto valid = validate(*it, request.attributes, config_.texts); !valid.ok()) return valid.error();
    return protocol::LogEventReply{serverInfo(request.eventKey)};
}

// [SECTION] What each event does

Result<protocol::Values> GameService::handleEvent(const Locked& locked, Account& account,
                                                  const protocol::LogEvent& event, Writes& writes) {
    const std::string& key = event.eventKey;
    const protocol::Values& attrs = event.attributes;
    const auto& decl = eventDecls();
    auto it = std::find_if(decl.begin(), decl.end(), [&](const EventDecl& s) { return s.key == key; });
    if (it == decl.end()) return makeError(protocol::ErrorCode::kUnknownEvent, "unknown event \"" + key + "\"");
    if (auto valid = validate(*it, attrs, config_.texts); !valid.ok()) return valid.error();

    // `account` is the player's as their pending writes leave it; what the event changes goes
    // into `writes`, and into the state others read once it is durable.
    const std::string& userId = account.record.userId;
    auto wallet = [&](std::int64_t lives, std::int64_t stars) {
        account.record.currency1 = lives;
        account.record.currency2 = stars;
        writes.records.push_back(WalletRecord{userId, lives, stars});
    };
    auto board = [&](std::string_view code, Values values) {
        pending_.putEntry(locked, code, account, std::move(values), writes);
    };

    if (key == "update") return serverInfo(key);
    if (key == "dene" || key == "dene2") {
        // Signed in, the server day comes with the player's day stamps ("setDT"), so that what
        // was had today stays had after a restart of the game.
        protocol::Values info = serverInfo(key);
        const char* names[] = {"gy", "go", "sy", "gb"};
        for (std::size_t i = 0; i < std::size(names); ++i) info.insert_or_assign(names[i], account.record.dayStamps[i]);
        return info;
    }
    if (key == "c") {
        board("en", {{"p", num(attrs, "p")}});
        board(dayBoardCode(dayNumber(now())), {{"p", num(attrs, "p")}});
    } else if (key == "bp") {
        std::int64_t p = num(attrs, "p");
        const protocol::TitleBand& title = protocol::titleBand(p);
        board("bp", {{"p", p}});
        board("basLed1", {{"bp", p}, {"sev", std::string(title.name)}, {"sonUnvan", std::int64_t{title.number}}});
    } else if (key == "dp" || key == "5soru" || key == "300sn" || key == "chalP") {
        board(key, {{"p", num(attrs, "p")}});
    } else if (key == "stats") {
        Values v;
        for (const AttrDecl& a : it->attrs) v.push_back({std::string(a.name), num(attrs, a.name)});
        board("stats", std::move(v));
    } else if (key == "daily") {
        // One result per player and day, on the day it was played: the set is the same for
        // everyone, so a second try (or yesterday's set sent after midnight) would not be fair.
        const std::int64_t today = dayNumber(now());
        if (num(attrs, "day") != today)
            return makeError(protocol::ErrorCode::kBadRequest, "a daily result counts only on its own day");
        const std::string code = dailyBoardCode(today);
        // Pending writes count: a second result sent before the first one's commit is refused too.
        if (pending_.entryFor(locked, code, account, writes))
            return makeError(protocol::ErrorCode::kBadRequest, "today's daily result is in already");
        board(code, {{"p", num(attrs, "p")}});
        // And in the database: a result that reached another server first refuses this one.
        if (auto* e = writes.records.empty() ? nullptr : std::get_if<EntryRecord>(&writes.records.back());
            e && e->board == code)
            e->once = true;
    } else if (key == "levelLed") {
        board("levelLed", {{"lvl", num(attrs, "lvl")}, {"levelPuan", num(attrs, "levelPuan")}});
    } else if (key == "addS1" && num(attrs, "s1") == kDailyLoginStars) {
        // The daily login reward: once per account and UTC day, whatever the client's own day
        // stamps say (they start from 0 on every screen it loads). The day is kept with the
        // account, in the same commit as the stars.
        const std::int64_t today = dayNumber(now());
        if (account.record.rewardDay == today)
            return makeError(protocol::ErrorCode::kRateLimited,
                             "the daily reward was already given today (UTC day " + std::to_string(today) + ")");
        account.record.rewardDay = today;
        wallet(account.record.currency1, saturatingAdd(account.record.currency2, kDailyLoginStars));
        writes.records.push_back(RewardDayRecord{userId, today});
    } else if (key == "addS1" || key == "addGY" || key == "addRY" || key == "addSY" || key == "addLY") {
        // stars, like lives, never go below 0
        wallet(account.record.currency1,
               std::max<std::int64_t>(0, saturatingAdd(account.record.currency2, num(attrs, it->attrs[0].name))));
    } else if (key == "addPre") {
        wallet(std::max<std::int64_t>(0, saturatingAdd(account.record.currency1, num(attrs, "pre"))),
               account.record.currency2);
    } else if (key == "setDT") {
        account.record.dayStamps = {num(attrs, "gy"), num(attrs, "go"), num(attrs, "sy"), num(attrs, "gb")};
        writes.records.push_back(DayStampsRecord{userId, account.record.dayStamps});
    } else if (key == "msg") {
        board("msgled", {{"ad", str(attrs, "ad")}, {"bas", str(attrs, "bas")}, {"led", num(attrs, "led")}});
    } else if (key == "onlinePlayers") {
        board("onlinePlayers", {{"online", num(attrs, "online")}, {"dp", num(attrs, "dp")}});
    } else if (key == "randomNumbers") {
        Values v;
        for (const char* n : {"r1", "r2", "r3", "r4", "r5", "r6", "rMain"}) v.push_back({n, num(attrs, n)});
        board("randomNumbers", std::move(v));
    } else if (key == "chalEv" || key == "chalDraw") {
        bool draw = key == "chalDraw";
        const std::string id = str(attrs, draw ? "challengeID" : "challengeid");
        auto result =
            draw ? challenges_.finish(userId, id, Outcome::Draw, 0, 0, now())
                 : challenges_.finish(userId, id, Outcome::SenderWon, num(attrs, "kacY"), num(attrs, "kacS"), now());
        if (!result.ok()) return result.error();
        writes.duel = std::move(result.value());
    }
    return protocol::Values{};
}

}  // namespace server
