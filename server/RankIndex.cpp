/*
 * Keeps leaderboard members in rank order in a skip list, next to a hash map from member to key.
 * The map gives the key with which the list is searched, so both must hold the same members after
 * every change. Updates go through the map first, then relink the nodes and adjust the spans,
 * which rank queries add up on their way down. A link with no successor still has a span: the
 * number of nodes behind it.
 */
#include "server/RankIndex.hpp"

#include <new>
#include <utility>

namespace server {

struct RankIndex::Node {
  struct Link {
    Node* next;
    std::uint64_t span;  // how many nodes this link skips (1 for the direct successor)
  };
  RankKey key;
  Member member;
  int height;
  Link links[1];  // `height` links, allocated with the node

  static Node* make(int height, Member member, const RankKey& key) {
    // Link already has room for one entry inside Node, so only height - 1 more are added; height
    // must be at least 1.
    void* p = ::operator new(sizeof(Node) + sizeof(Link) * static_cast<std::size_t>(height - 1));
    Node* n = static_cast<Node*>(p);
    n->key = key;
    n->member = member;
    n->height = height;
    for (int i = 0; i < height; ++i) n->links[i] = Link{nullptr, 0};
    return n;
  }
  static void destroy(Node* n) { ::operator delete(n); }
};

// The head is a sentinel with links at every level; its member and key are never compared, so
// member 0 stays usable.
RankIndex::RankIndex() { head_ = Node::make(kMaxLevel, 0, RankKey{}); }

RankIndex::~RankIndex() { release(); }

RankIndex::RankIndex(RankIndex&& other) noexcept
    : head_(std::exchange(other.head_, nullptr)), level_(other.level_), rng_(other.rng_), keys_(std::move(other.keys_)) {
  // A fresh sentinel keeps the moved-from index usable as an empty one.
  other.head_ = Node::make(kMaxLevel, 0, RankKey{});
  other.level_ = 1;
  other.keys_.clear();
}

RankIndex& RankIndex::operator=(RankIndex&& other) noexcept {
  if (this != &other) {
    std::swap(head_, other.head_);
    std::swap(level_, other.level_);
    std::swap(rng_, other.rng_);
    std::swap(keys_, other.keys_);
  }
  return *this;
}

void RankIndex::release() {
  Node* n = head_;
  while (n) {
    Node* next = n->links[0].next;
    Node::destroy(n);
    n = next;
  }
  head_ = nullptr;
}

bool RankIndex::before(const RankKey& a, const RankKey& b) {
  if (a.primary != b.primary) return a.primary > b.primary;
  if (a.secondary != b.secondary) return a.secondary > b.secondary;
  return a.seq < b.seq;
}

// Two random bits decide each level: low bits 010000 give level 3. At most 62 bits are used, so
// one draw is enough.
int RankIndex::randomLevel() {
  // xorshift64; each further level with probability 1/4
  int level = 1;
  for (;;) {
    rng_ ^= rng_ << 13;
    rng_ ^= rng_ >> 7;
    rng_ ^= rng_ << 17;
    std::uint64_t bits = rng_;
    while (level < kMaxLevel && (bits & 3u) == 0) {
      ++level;
      bits >>= 2;
    }
    return level;
  }
}

void RankIndex::insertNode(Member member, const RankKey& key) {
  Node* update[kMaxLevel];
  std::uint64_t rankAt[kMaxLevel];
  Node* x = head_;
  for (int i = level_ - 1; i >= 0; --i) {
    rankAt[i] = i == level_ - 1 ? 0 : rankAt[i + 1];
    while (x->links[i].next && before(x->links[i].next->key, key)) {
      rankAt[i] += x->links[i].span;
      x = x->links[i].next;
    }
    update[i] = x;
  }
  int height = randomLevel();
  if (height > level_) {
    for (int i = level_; i < height; ++i) {
      rankAt[i] = 0;
      update[i] = head_;
      // An empty level's head link spans all nodes, so set() must drop a moved member from keys_
      // before inserting.
      update[i]->links[i].span = keys_.size();  // keys_ already counts nothing for this member
    }
    level_ = height;
  }
  Node* n = Node::make(height, member, key);
  for (int i = 0; i < height; ++i) {
    n->links[i].next = update[i]->links[i].next;
    update[i]->links[i].next = n;
    // Say the predecessor here has rank 1 and span 3, and the new node follows rank 2: the new
    // link gets 3 - 1 = 2, the predecessor's 1 + 1 = 2.
    n->links[i].span = update[i]->links[i].span - (rankAt[0] - rankAt[i]);
    update[i]->links[i].span = (rankAt[0] - rankAt[i]) + 1;
  }
  for (int i = height; i < level_; ++i) update[i]->links[i].span++;
}

// Searches by key alone, so no two members may hold equal keys; seq has to tell ties apart.
void RankIndex::eraseNode(Member member, const RankKey& key) {
  Node* update[kMaxLevel];
  Node* x = head_;
  for (int i = level_ - 1; i >= 0; --i) {
    while (x->links[i].next && before(x->links[i].next->key, key)) x = x->links[i].next;
    update[i] = x;
  }
  Node* target = x->links[0].next;
  if (!target || target->member != member || !(target->key == key)) return;  // not reachable: keys_ mirrors nodes
  for (int i = 0; i < level_; ++i) {
    if (update[i]->links[i].next == target) {
      // Spans 2 and 3 around the target merge into 4, as the target itself no longer counts.
      update[i]->links[i].span += target->links[i].span - 1;
      update[i]->links[i].next = target->links[i].next;
    } else {
      update[i]->links[i].span -= 1;
    }
  }
  while (level_ > 1 && head_->links[level_ - 1].next == nullptr) --level_;
  Node::destroy(target);
}

void RankIndex::set(Member member, RankKey key) {
  auto it = keys_.find(member);
  if (it != keys_.end()) {
    if (it->second == key) return;
    eraseNode(member, it->second);
    keys_.erase(it);
  }
  insertNode(member, key);
  keys_.emplace(member, key);
}

bool RankIndex::erase(Member member) {
  auto it = keys_.find(member);
  if (it == keys_.end()) return false;
  // The key is passed by reference into keys_, so the map entry must outlive this call.
  eraseNode(member, it->second);
  keys_.erase(it);
  return true;
}

std::uint64_t RankIndex::rank(Member member) const {
  auto it = keys_.find(member);
  if (it == keys_.end()) return 0;
  const RankKey& key = it->second;
  std::uint64_t rank = 0;
  const Node* x = head_;
  for (int i = level_ - 1; i >= 0; --i) {
    // Unlike the insert search, this also steps onto an equal key, so the sum includes the
    // member's own node.
    while (x->links[i].next && !before(key, x->links[i].next->key)) {
      rank += x->links[i].span;
      x = x->links[i].next;
      if (x->member == member && x->key == key) return rank;
    }
  }
  return 0;
}

void RankIndex::top(std::size_t n, std::vector<Member>& out) const {
  out.clear();
  for (const Node* x = head_->links[0].next; x && out.size() < n; x = x->links[0].next) out.push_back(x->member);
}

// The pointer refers into keys_ and dangles once the member is erased or moved to another key.
const RankKey* RankIndex::key(Member member) const {
  auto it = keys_.find(member);
  return it == keys_.end() ? nullptr : &it->second;
}

}  // namespace server
