#pragma once
// Ordered index of one leaderboard: an order-statistic B+tree (wide nodes whose keys sit in
// contiguous arrays, each inner node holding the entry count under every child) and an
// open-addressing table from member to its current key. At a million entries an operation
// touches the table slot, one leaf and a few inner nodes, so inserting, moving, removing and
// ranking a member cost O(log n) with a handful of cache misses; the first N members are read
// from the leftmost leaves.
// Order: `primary` highest first, then `secondary` highest first, then `seq` lowest first
// (the entry that reached its score earlier ranks ahead), then the lower member number (only
// for keys that are equal in all three, which the leaderboards never hand out).

#include <cstddef>
#include <cstdint>
#include <optional>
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

    RankIndex() = default;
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
    // The member at a 1-based rank, nothing when the rank is 0 or past the end.
    std::optional<Member> at(std::uint64_t rank) const;
    const RankKey* key(Member member) const;
    std::size_t size() const { return size_; }
    // Inner levels above the leaves: 0 up to 64 entries, about 3 at a million.
    int levels() const { return height_; }
    // Bytes this index holds from the allocator (nodes, free nodes and the member table).
    std::size_t memoryBytes() const;

private:
    struct Probe;
    struct Keys;
    struct Leaf;
    struct Inner;
    struct Step;
    struct Slot {
        Member member;
        std::uint32_t used;
        RankKey key;
    };
    static constexpr int kMaxHeight = 16;

    void swap(RankIndex& other) noexcept;
    void release() noexcept;

    // member table
    std::size_t home(Member member) const;
    Slot* findSlot(Member member) const;
    void reserveSlot();
    void addSlot(Member member, const RankKey& key);
    void removeSlot(Slot* slot);

    // tree
    void reserveNodes();
    void* carve(std::size_t bytes);
    Leaf* newLeaf();
    Inner* newInner();
    void freeLeaf(Leaf* leaf);
    void freeInner(Inner* inner);
    void insertEntry(const Probe& p);
    void insertChild(Step* path, int depth, void* child, const Probe& sep, std::uint32_t leftCount,
                     std::uint32_t rightCount);
    bool eraseEntry(const Probe& p);
    void warm(const Probe& from, const Probe& to) const;
    void rebalance(Step* path, int depth);
    void widen();

    // nodes
    void* root_ = nullptr;   // a Leaf when height_ is 0, else an Inner
    Leaf* first_ = nullptr;  // leftmost leaf: merges always keep the left node, so it never moves
    int height_ = 0;         // inner levels above the leaves
    bool wide_ = false;      // some key needs more than 32 bits: first words hold the primary only
    void* freeLeaves_ = nullptr;
    void* freeInners_ = nullptr;
    std::size_t freeLeafCount_ = 0;
    std::size_t freeInnerCount_ = 0;
    std::vector<void*> chunks_;
    std::size_t chunkBytes_ = 0;  // total of chunks_
    std::size_t nextChunk_ = 0;   // size of the next chunk
    char* carveNext_ = nullptr;
    std::size_t carveLeft_ = 0;

    // member table
    Slot* slots_ = nullptr;
    std::size_t capacity_ = 0;
    std::size_t tableBytes_ = 0;
    std::size_t size_ = 0;
};

}  // namespace server
