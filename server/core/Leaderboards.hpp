#pragma once
// The leaderboards: one ordered index per short code (and per daily partition), entries with
// named values, kept in memory and written through to storage as records.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

#include "protocol/Messages.hpp"
#include "server/core/RankIndex.hpp"
#include "server/storage/Storage.hpp"

namespace server {

using Value = protocol::Value;

struct NamedValue {
    std::string name;
    Value value;
    bool operator==(const NamedValue&) const = default;
};
using Values = std::vector<NamedValue>;

const Value* findValue(const Values& values, std::string_view name);

// "day.day." followed by yyyyMMdd of the UTC day `dayNumber` (days since 1970-01-01).
std::string dayBoardCode(std::int64_t dayNumber);
// "daily." followed by yyyyMMdd: the daily set's results of that day.
std::string dailyBoardCode(std::int64_t dayNumber);

struct RankedEntry {
    std::uint64_t rank = 0;
    RankIndex::Member member = 0;
    const Values* values = nullptr;
};

class Leaderboards {
public:
    // A short code the service keeps: one of the fixed boards or a well-formed daily partition.
    static bool known(std::string_view shortCode);

    // An entry as it stands: its place in the order and its values.
    struct Standing {
        RankKey key;
        const Values* values = nullptr;
    };
    std::optional<Standing> standing(std::string_view shortCode, RankIndex::Member member) const;
    // The record that puts `values` over `current` (the member's entry, nothing for none) by the
    // board's rule (best or latest), or nothing when the board keeps `current`. Changes no entry;
    // `put` does, once the record is durable.
    std::optional<EntryRecord> decide(std::string_view shortCode, const std::string& userId, const Values& values,
                                      std::optional<Standing> current);
    void put(std::string_view shortCode, RankIndex::Member member, RankKey key, Values values);
    // decide() over the member's entry and put() at once.
    std::optional<EntryRecord> submit(std::string_view shortCode, RankIndex::Member member, const std::string& userId,
                                      Values values);
    // Rebuilds an entry from storage at start-up; false if the record does not fit.
    bool restore(const EntryRecord& record, RankIndex::Member member);
    // An entry as another node committed it, at `version`: put unless the entry holds a later
    // version already (a late update never overwrites a newer one). False when kept or when the
    // record does not fit.
    bool restoreVersion(const EntryRecord& record, RankIndex::Member member, std::int64_t version);
    // The version of the member's entry as this node committed it.
    void setVersion(std::string_view shortCode, RankIndex::Member member, std::int64_t version);
    // Whether the member's entry holds a version later than `version` (from another node).
    bool holdsLater(std::string_view shortCode, RankIndex::Member member, std::int64_t version) const;

    std::vector<RankedEntry> top(std::string_view shortCode, std::size_t n) const;
    std::optional<RankedEntry> entry(std::string_view shortCode, RankIndex::Member member) const;
    std::size_t size(std::string_view shortCode) const;

private:
    struct Board {
        RankIndex index;
        std::unordered_map<RankIndex::Member, Values> values;
        std::unordered_map<RankIndex::Member, std::int64_t> versions;  // with several nodes only
    };
    const Board* find(std::string_view shortCode) const;

    std::map<std::string, Board, std::less<>> boards_;
    std::uint64_t nextSeq_ = 1;
};

std::string valuesToJson(const Values& values);
// The values as the wire carries them.
protocol::Values toProtocol(const Values& values);
bool valuesFromJson(std::string_view json, Values& out);

}  // namespace server
