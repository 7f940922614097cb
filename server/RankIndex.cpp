#include "server/RankIndex.hpp"

#include <sys/mman.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <new>
#include <utility>
#include <vector>

namespace server {

// Nodes of one index, carved from chunks (up to 2 MiB, which the kernel may back with huge pages): with a
// million scattered entries the walk is bound by cache and TLB misses, and fewer, larger pages
// halve the latter. Freed nodes go to a free list per height and are reused.
class RankIndex::NodePool {
 public:
  NodePool() = default;
  NodePool(const NodePool&) = delete;
  NodePool& operator=(const NodePool&) = delete;
  ~NodePool() {
    for (void* c : chunks_) std::free(c);
  }

  void* allocate(std::size_t bytes, int height) {
    auto& list = free_[static_cast<std::size_t>(height)];
    if (list) {
      void* p = list;
      list = *static_cast<void**>(p);
      return p;
    }
    bytes = (bytes + 15) & ~std::size_t{15};
    if (left_ < bytes) {
      // small boards (a new day's board) stay small: chunks grow from 16 KiB to 2 MiB
      void* chunk = std::aligned_alloc(chunkSize_, chunkSize_);
      if (!chunk) throw std::bad_alloc();
      if (chunkSize_ == kHugeChunk) madvise(chunk, chunkSize_, MADV_HUGEPAGE);  // a hint only
      chunks_.push_back(chunk);
      next_ = static_cast<char*>(chunk);
      left_ = chunkSize_;
      chunkSize_ = std::min(chunkSize_ * 2, kHugeChunk);
    }
    void* p = next_;
    next_ += bytes;
    left_ -= bytes;
    return p;
  }

  void release(void* p, int height) {
    auto& list = free_[static_cast<std::size_t>(height)];
    *static_cast<void**>(p) = list;
    list = p;
  }

 private:
  static constexpr std::size_t kHugeChunk = 2 * 1024 * 1024;
  std::size_t chunkSize_ = 16 * 1024;
  std::vector<void*> chunks_;
  char* next_ = nullptr;
  std::size_t left_ = 0;
  std::array<void*, kMaxLevel + 1> free_{};
};

struct RankIndex::Node {
  struct Link {
    Node* next;
    std::uint64_t span;  // how many nodes this link skips (1 for the direct successor)
  };
  RankKey key;
  Member member;
  int height;
  Link links[1];  // `height` links, allocated with the node

  static Node* make(NodePool& pool, int height, Member member, const RankKey& key) {
    void* p = pool.allocate(sizeof(Node) + sizeof(Link) * static_cast<std::size_t>(height - 1), height);
    Node* n = static_cast<Node*>(p);
    n->key = key;
    n->member = member;
    n->height = height;
    for (int i = 0; i < height; ++i) n->links[i] = Link{nullptr, 0};
    return n;
  }
  static void destroy(NodePool& pool, Node* n) { pool.release(n, n->height); }
};

RankIndex::RankIndex() : pool_(std::make_unique<NodePool>()) { head_ = Node::make(*pool_, kMaxLevel, 0, RankKey{}); }

RankIndex::~RankIndex() = default;  // the pool frees every node at once

RankIndex::RankIndex(RankIndex&& other) noexcept
    : pool_(std::move(other.pool_)), head_(std::exchange(other.head_, nullptr)), level_(other.level_),
      rng_(other.rng_), keys_(std::move(other.keys_)) {
  other.pool_ = std::make_unique<NodePool>();
  other.head_ = Node::make(*other.pool_, kMaxLevel, 0, RankKey{});
  other.level_ = 1;
  other.keys_.clear();
}

RankIndex& RankIndex::operator=(RankIndex&& other) noexcept {
  if (this != &other) {
    std::swap(pool_, other.pool_);
    std::swap(head_, other.head_);
    std::swap(level_, other.level_);
    std::swap(rng_, other.rng_);
    std::swap(keys_, other.keys_);
  }
  return *this;
}

bool RankIndex::before(const RankKey& a, const RankKey& b) {
  if (a.primary != b.primary) return a.primary > b.primary;
  if (a.secondary != b.secondary) return a.secondary > b.secondary;
  return a.seq < b.seq;
}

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
      update[i]->links[i].span = keys_.size();  // keys_ already counts nothing for this member
    }
    level_ = height;
  }
  Node* n = Node::make(*pool_, height, member, key);
  for (int i = 0; i < height; ++i) {
    n->links[i].next = update[i]->links[i].next;
    update[i]->links[i].next = n;
    n->links[i].span = update[i]->links[i].span - (rankAt[0] - rankAt[i]);
    update[i]->links[i].span = (rankAt[0] - rankAt[i]) + 1;
  }
  for (int i = height; i < level_; ++i) update[i]->links[i].span++;
}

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
      update[i]->links[i].span += target->links[i].span - 1;
      update[i]->links[i].next = target->links[i].next;
    } else {
      update[i]->links[i].span -= 1;
    }
  }
  while (level_ > 1 && head_->links[level_ - 1].next == nullptr) --level_;
  Node::destroy(*pool_, target);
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

const RankKey* RankIndex::key(Member member) const {
  auto it = keys_.find(member);
  return it == keys_.end() ? nullptr : &it->second;
}

}  // namespace server
