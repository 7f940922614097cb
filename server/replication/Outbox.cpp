#include "server/replication/Outbox.hpp"

#include <array>

#include <nlohmann/json.hpp>

#include "protocol/Codec.hpp"

namespace server::outbox {
namespace {

// The member of a challenge push in the outbox that carries its time.
constexpr const char* kAtMs = "atMs";

}  // namespace

std::string stateBody(const std::vector<WriteRecord>& records) {
    nlohmann::json out = nlohmann::json::array();
    for (const WriteRecord& record : records) {
        std::visit(
            [&](const auto& r) {
                using R = std::decay_t<decltype(r)>;
                if constexpr (std::is_same_v<R, AccountRecord>)
                    out.push_back({{"t", "account"},
                                   {"user", r.userId},
                                   {"name", r.userName},
                                   {"display", r.displayName},
                                   {"hash", r.passwordHash},
                                   {"c1", r.currency1},
                                   {"c2", r.currency2},
                                   {"stamps", r.dayStamps},
                                   {"created", r.createdMs},
                                   {"reward", r.rewardDay}});
                else if constexpr (std::is_same_v<R, WalletRecord>)
                    out.push_back({{"t", "wallet"}, {"user", r.userId}, {"c1", r.currency1}, {"c2", r.currency2}});
                else if constexpr (std::is_same_v<R, DayStampsRecord>)
                    out.push_back({{"t", "stamps"}, {"user", r.userId}, {"stamps", r.dayStamps}});
                else if constexpr (std::is_same_v<R, RewardDayRecord>)
                    out.push_back({{"t", "reward"}, {"user", r.userId}, {"day", r.day}});
                else if constexpr (std::is_same_v<R, EntryRecord>)
                    out.push_back({{"t", "entry"},
                                   {"user", r.userId},
                                   {"board", r.board},
                                   {"k1", r.key1},
                                   {"k2", r.key2},
                                   {"seq", r.seq},
                                   {"vals", r.values}});
                else if constexpr (std::is_same_v<R, SessionRecord>)
                    out.push_back({{"t", "session"}, {"user", r.userId}, {"hash", r.tokenHash}, {"exp", r.expiresMs}});
                else if constexpr (std::is_same_v<R, ChallengeRecord>)
                    out.push_back({{"t", "challenge"},
                                   {"id", r.id},
                                   {"from", r.challengerId},
                                   {"to", r.invitedId},
                                   {"state", r.state},
                                   {"end", r.endMs},
                                   {"started", r.startedMs},
                                   {"closed", r.closedMs},
                                   {"winner", r.winnerId}});
                else if constexpr (std::is_same_v<R, OutboxRecord>)
                    return;  // the row itself
                else
                    static_assert(always_false<R>, "a record kind the other nodes are not told of");
            },
            record);
    }
    return out.dump();
}

bool stateRecords(const std::string& body, std::vector<WriteRecord>& out) {
    const nlohmann::json doc = nlohmann::json::parse(body, nullptr, /*allow_exceptions=*/false);
    if (!doc.is_array()) return false;
    try {
        for (const nlohmann::json& r : doc) {
            const std::string t = r.at("t").get<std::string>();
            if (t == "account")
                out.push_back(AccountRecord{
                    r.at("user").get<std::string>(), r.at("name").get<std::string>(),
                    r.at("display").get<std::string>(), r.at("hash").get<std::string>(), r.at("c1").get<std::int64_t>(),
                    r.at("c2").get<std::int64_t>(), r.at("stamps").get<std::array<std::int64_t, 4>>(),
                    r.at("created").get<std::int64_t>(), r.value("reward", AccountRecord::kNoRewardDay)});
            else if (t == "wallet")
                out.push_back(WalletRecord{r.at("user").get<std::string>(), r.at("c1").get<std::int64_t>(),
                                           r.at("c2").get<std::int64_t>()});
            else if (t == "stamps")
                out.push_back(DayStampsRecord{r.at("user").get<std::string>(),
                                              r.at("stamps").get<std::array<std::int64_t, 4>>()});
            else if (t == "reward")
                out.push_back(RewardDayRecord{r.at("user").get<std::string>(), r.at("day").get<std::int64_t>()});
            else if (t == "entry")
                out.push_back(EntryRecord{r.at("board").get<std::string>(), r.at("user").get<std::string>(),
                                          r.at("k1").get<std::int64_t>(), r.at("k2").get<std::int64_t>(),
                                          r.at("seq").get<std::int64_t>(), r.at("vals").get<std::string>()});
            else if (t == "session")
                out.push_back(SessionRecord{r.at("hash").get<std::string>(), r.at("user").get<std::string>(),
                                            r.at("exp").get<std::int64_t>()});
            else if (t == "challenge")
                out.push_back(ChallengeRecord{r.at("id").get<std::string>(), r.at("from").get<std::string>(),
                                              r.at("to").get<std::string>(), "", r.at("state").get<std::string>(),
                                              r.at("end").get<std::int64_t>(), r.at("started").get<std::int64_t>(),
                                              r.at("closed").get<std::int64_t>(), r.at("winner").get<std::string>()});
            else
                return false;
        }
    } catch (const nlohmann::json::exception&) {
        return false;
    }
    return true;
}

std::string pushBody(const protocol::Push& push, std::int64_t atMs) {
    std::string body = protocol::encodePush(push);
    if (atMs > 0) {
        nlohmann::json frame = nlohmann::json::parse(body);
        frame[kAtMs] = atMs;
        body = frame.dump();
    }
    return body;
}

std::vector<Change> read(const std::vector<OutboxRow>& rows, std::size_t& unreadable) {
    std::vector<Change> changes;
    changes.reserve(rows.size());
    for (const OutboxRow& row : rows) {
        Change change{&row, std::nullopt, 0, {}};
        if (row.kind == "push") {
            std::string body = row.body;
            if (body.find(kAtMs) != std::string::npos) {
                nlohmann::json doc = nlohmann::json::parse(body, nullptr, /*allow_exceptions=*/false);
                if (doc.is_object() && doc.contains(kAtMs) && doc[kAtMs].is_number_integer()) {
                    change.atMs = doc[kAtMs].get<std::int64_t>();
                    doc.erase(kAtMs);
                    body = doc.dump();
                }
            }
            auto frame = protocol::decodeServerFrame(body, [](std::int64_t) { return std::nullopt; });
            if (const protocol::Push* push = frame.ok() ? std::get_if<protocol::Push>(&frame.value()) : nullptr)
                change.push = *push;
        } else if (row.kind != "state" || !stateRecords(row.body, change.records)) {
            change.records.clear();
        }
        if (!change.push && change.records.empty()) {
            ++unreadable;
            continue;
        }
        changes.push_back(std::move(change));
    }
    return changes;
}

}  // namespace server::outbox
