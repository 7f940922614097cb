#pragma once
// Ordered index of one leaderboard: a skip list whose links carry spans, so that inserting,
// removing, the rank of a member and the first N members all cost O(log n).
// Order: `primary` highest first, then `secondary` highest first, then `seq` lowest first
// (the entry that reached its score earlier ranks ahead).

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace server {

struct RankKey {
  std::int64_t primary = 0;
  std::int64_t secondary = 0;
  std::uint64_t seq = 0;
  bool operator==(const RankKey&) const = default;
};

class RankIndex {
 public:
  using Member = std::uint32_t;

  RankIndex();
  ~RankIndex();
  RankIndex(const RankIndex&) = delete;
  RankIndex& operator=(const RankIndex&) = delete;
  RankIndex(RankIndex&& other) noexcept;
  RankIndex& operator=(RankIndex&& other) noexcept;

  // Inserts the member or moves it to its new key.
  void set(Member member, RankKey key);
  bool erase(Member member);
  // 1-based rank, or 0 when the member is not in the index.
  std::uint64_t rank(Member member) const;
  // The first `n` members, rank 1 first.
  void top(std::size_t n, std::vector<Member>& out) const;
  const RankKey* key(Member member) const;
  std::size_t size() const { return keys_.size(); }

 private:
  struct Node;
  static constexpr int kMaxLevel = 32;

  static bool before(const RankKey& a, const RankKey& b);
  int randomLevel();
  void insertNode(Member member, const RankKey& key);
  void eraseNode(Member member, const RankKey& key);
  void release();

  Node* head_ = nullptr;
  int level_ = 1;
  std::uint64_t rng_ = 0x9E3779B97F4A7C15ull;
  std::unordered_map<Member, RankKey> keys_;
};

}  // namespace server
