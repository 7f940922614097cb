#include "server/core/RankIndex.hpp"

#include <sys/mman.h>

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

namespace server {
namespace {

constexpr std::uint32_t kLeafCap = 64;
constexpr std::uint32_t kInnerCap = 64;
constexpr std::uint32_t kLeafMin = kLeafCap / 4;
constexpr std::uint32_t kInnerMin = kInnerCap / 4;
constexpr std::uint32_t kNodeCap = std::max(kLeafCap, kInnerCap);

__extension__ typedef unsigned __int128 Wide;

constexpr std::size_t kHugePage = 2 * 1024 * 1024;
constexpr std::size_t kFirstChunk = 16 * 1024;

// Memory the kernel may back with huge pages once it is large enough: at a million entries the
// table and the leaves span tens of MiB, read at random, and 4 KiB pages would add a TLB miss to
// every cache miss.
void* allocateBlock(std::size_t bytes) {
    std::size_t align = bytes >= kHugePage ? kHugePage : 64;
    bytes = (bytes + align - 1) / align * align;
    void* p = std::aligned_alloc(align, bytes);
    if (!p) throw std::bad_alloc();
    if (align == kHugePage) madvise(p, bytes, MADV_HUGEPAGE);  // a hint only
    return p;
}

std::size_t blockBytes(std::size_t bytes) {
    std::size_t align = bytes >= kHugePage ? kHugePage : 64;
    return (bytes + align - 1) / align * align;
}

// Maps a signed value so that unsigned ascending order is the value's descending order.
constexpr std::uint64_t descending(std::int64_t v) { return ~(static_cast<std::uint64_t>(v) ^ (1ull << 63)); }

// First position in a[0, n) whose value is not below x; branch-free, so the probes of one
// search do not wait on mispredictions.
inline std::uint32_t lowerBound(const std::uint64_t* a, std::uint32_t n, std::uint64_t x) {
    if (n == 0) return 0;
    const std::uint64_t* base = a;
    while (n > 1) {
        std::uint32_t half = n / 2;
        base = base[half] < x ? base + half : base;
        n -= half;
    }
    return static_cast<std::uint32_t>(base - a) + (*base < x ? 1u : 0u);
}

inline void prefetch(const void* p, std::size_t bytes) {
    const char* c = static_cast<const char*>(p);
    for (std::size_t off = 0; off < bytes; off += 64) __builtin_prefetch(c + off);
}

}  // namespace

// A key as the tree compares it: four unsigned words, all ascending. While every key's primary
// and secondary fit in 32 bits (scores, levels, flags), the first word holds both, so that a
// search seldom has to look past it even on boards where most entries share the primary.
struct RankIndex::Probe {
    std::uint64_t w0;  // primary (and then secondary while narrow), highest first
    std::uint64_t w1;  // secondary, highest first
    std::uint64_t w2;  // seq, lowest first
    std::uint32_t member;

    static bool fitsNarrow(const RankKey& key) {
        auto fits = [](std::int64_t v) { return v >= INT32_MIN && v <= INT32_MAX; };
        return fits(key.primary) && fits(key.secondary);
    }
    static std::uint64_t narrowWord(std::int64_t primary, std::int64_t secondary) {
        auto desc32 = [](std::int64_t v) { return ~(static_cast<std::uint32_t>(v) ^ 0x80000000u); };
        return (std::uint64_t{desc32(primary)} << 32) | desc32(secondary);
    }
    static std::int64_t primaryOfNarrow(std::uint64_t w0) {
        return static_cast<std::int32_t>(~static_cast<std::uint32_t>(w0 >> 32) ^ 0x80000000u);
    }
    static Probe of(const RankKey& key, Member member, bool wide) {
        return Probe{wide ? descending(key.primary) : narrowWord(key.primary, key.secondary), descending(key.secondary),
                     key.seq, member};
    }
};

// Keys of one node: the first words in one array, which a search reads, and the rest of each
// key beside its member, read only among entries that share the first word and by the final
// equality check.
struct RankIndex::Keys {
    struct Tail {
        std::uint64_t w1;
        std::uint64_t w2;
        std::uint32_t member;
    };
    std::uint64_t w0[kNodeCap];
    Tail tail[kNodeCap];

    Probe get(std::uint32_t i) const { return Probe{w0[i], tail[i].w1, tail[i].w2, tail[i].member}; }
    std::uint32_t member(std::uint32_t i) const { return tail[i].member; }
    void put(std::uint32_t i, const Probe& p) {
        w0[i] = p.w0;
        tail[i] = Tail{p.w1, p.w2, p.member};
    }
    bool equals(std::uint32_t i, const Probe& p) const {
        return w0[i] == p.w0 && tail[i].w1 == p.w1 && tail[i].w2 == p.w2 && tail[i].member == p.member;
    }
    // Whether entry i is before p, given that their first words are equal.
    bool tailBefore(std::uint32_t i, const Probe& p) const {
        const Tail& t = tail[i];
        if (t.w1 != p.w1) return t.w1 < p.w1;
        if (t.w2 != p.w2) return t.w2 < p.w2;
        return t.member < p.member;
    }
    // Whether p is before entry i, given that their first words are equal.
    bool tailAfter(std::uint32_t i, const Probe& p) const {
        const Tail& t = tail[i];
        if (t.w1 != p.w1) return p.w1 < t.w1;
        if (t.w2 != p.w2) return p.w2 < t.w2;
        return p.member < t.member;
    }
    // End of the run of entries from `from` whose first word is w (usually a few; a board
    // ranked by arrival alone has one run throughout).
    std::uint32_t sameFirstWordEnd(std::uint32_t from, std::uint32_t n, std::uint64_t w) const {
        if (from == n || w0[from] != w) return from;
        if (w0[n - 1] == w) return n;
        return from + lowerBound(w0 + from, n - from, w + 1);  // w + 1 cannot wrap: a larger word follows
    }
    // A long run is searched by halving: its lines are fetched at once rather than one per step.
    void loadRun(std::uint32_t lo, std::uint32_t hi) const {
        if (hi - lo > 4) prefetch(tail + lo, (hi - lo) * sizeof(Tail));
    }
    // Within [lo, hi), where first words equal p's: the first entry not before p, and the first
    // entry after p.
    std::uint32_t firstNotBefore(std::uint32_t lo, std::uint32_t hi, const Probe& p) const {
        loadRun(lo, hi);
        while (lo < hi) {
            std::uint32_t mid = lo + (hi - lo) / 2;
            if (tailBefore(mid, p))
                lo = mid + 1;
            else
                hi = mid;
        }
        return lo;
    }
    std::uint32_t firstAfter(std::uint32_t lo, std::uint32_t hi, const Probe& p) const {
        loadRun(lo, hi);
        while (lo < hi) {
            std::uint32_t mid = lo + (hi - lo) / 2;
            if (tailAfter(mid, p))
                hi = mid;
            else
                lo = mid + 1;
        }
        return lo;
    }
    static void move(Keys& dst, std::uint32_t d, const Keys& src, std::uint32_t s, std::uint32_t n) {
        std::memmove(dst.w0 + d, src.w0 + s, n * sizeof(std::uint64_t));
        std::memmove(static_cast<void*>(dst.tail + d), src.tail + s, n * sizeof(Tail));
    }
};

struct RankIndex::Leaf {
    std::uint32_t n;
    Leaf* next;
    Keys keys;

    // Position of the first entry not before p.
    std::uint32_t position(const Probe& p) const {
        prefetch(keys.w0, n * sizeof(std::uint64_t));  // the search's probes then wait on one miss, not six
        std::uint32_t i = lowerBound(keys.w0, n, p.w0);
        return keys.firstNotBefore(i, keys.sameFirstWordEnd(i, n, p.w0), p);
    }
    void insert(std::uint32_t pos, const Probe& p) {
        Keys::move(keys, pos + 1, keys, pos, n - pos);
        keys.put(pos, p);
        ++n;
    }
    void remove(std::uint32_t pos) {
        Keys::move(keys, pos, keys, pos + 1, n - pos - 1);
        --n;
    }
};

// Child i holds the entries from separator i (inclusive) up to separator i+1; separator 0 is
// only meaningful while nodes are merged or rebalanced.
struct RankIndex::Inner {
    std::uint32_t n;
    std::uint32_t count[kInnerCap];
    void* child[kInnerCap];
    Keys keys;

    std::uint32_t route(const Probe& p) const {
        prefetch(keys.w0, n * sizeof(std::uint64_t));
        std::uint32_t i = 1 + lowerBound(keys.w0 + 1, n - 1, p.w0);
        return keys.firstAfter(i, keys.sameFirstWordEnd(i, n, p.w0), p) - 1;
    }
    std::uint64_t countBefore(std::uint32_t c) const {
        std::uint64_t sum = 0;
        for (std::uint32_t i = 0; i < c; ++i) sum += count[i];
        return sum;
    }
    std::uint32_t total() const { return static_cast<std::uint32_t>(countBefore(n)); }
    static void move(Inner& dst, std::uint32_t d, Inner& src, std::uint32_t s, std::uint32_t k) {
        Keys::move(dst.keys, d, src.keys, s, k);
        std::memmove(dst.count + d, src.count + s, k * sizeof(std::uint32_t));
        std::memmove(dst.child + d, src.child + s, k * sizeof(void*));
    }
    void insert(std::uint32_t pos, void* c, const Probe& sep, std::uint32_t entries) {
        move(*this, pos + 1, *this, pos, n - pos);
        keys.put(pos, sep);
        count[pos] = entries;
        child[pos] = c;
        ++n;
    }
    void remove(std::uint32_t pos) {
        move(*this, pos, *this, pos + 1, n - pos - 1);
        --n;
    }
};

struct RankIndex::Step {
    Inner* node;
    std::uint32_t child;
};

RankIndex::~RankIndex() { release(); }

RankIndex::RankIndex(RankIndex&& other) noexcept { swap(other); }

RankIndex& RankIndex::operator=(RankIndex&& other) noexcept {
    if (this != &other) {
        RankIndex gone(std::move(other));
        swap(gone);
    }
    return *this;
}

void RankIndex::swap(RankIndex& o) noexcept {
    std::swap(root_, o.root_);
    std::swap(first_, o.first_);
    std::swap(height_, o.height_);
    std::swap(freeLeaves_, o.freeLeaves_);
    std::swap(freeInners_, o.freeInners_);
    std::swap(freeLeafCount_, o.freeLeafCount_);
    std::swap(freeInnerCount_, o.freeInnerCount_);
    std::swap(chunks_, o.chunks_);
    std::swap(chunkBytes_, o.chunkBytes_);
    std::swap(nextChunk_, o.nextChunk_);
    std::swap(carveNext_, o.carveNext_);
    std::swap(carveLeft_, o.carveLeft_);
    std::swap(slots_, o.slots_);
    std::swap(capacity_, o.capacity_);
    std::swap(tableBytes_, o.tableBytes_);
    std::swap(size_, o.size_);
    std::swap(wide_, o.wide_);
}

void RankIndex::release() noexcept {
    for (void* c : chunks_) std::free(c);  // nodes are plain data: the chunks go at once
    chunks_.clear();
    std::free(slots_);
    slots_ = nullptr;
}

std::size_t RankIndex::memoryBytes() const {
    return sizeof(*this) + chunkBytes_ + chunks_.capacity() * sizeof(void*) + tableBytes_;
}

// ---- member table: linear probing, at most 80% full, deletion by shifting back ----

std::size_t RankIndex::home(Member member) const {
    std::uint64_t h = (static_cast<std::uint64_t>(member) + 1) * 0x9E3779B97F4A7C15ull;
    return static_cast<std::size_t>((static_cast<Wide>(h) * capacity_) >> 64);
}

RankIndex::Slot* RankIndex::findSlot(Member member) const {
    if (size_ == 0) return nullptr;
    for (std::size_t i = home(member);;) {
        Slot& s = slots_[i];
        if (!s.used) return nullptr;
        if (s.member == member) return &s;
        if (++i == capacity_) i = 0;
    }
}

void RankIndex::reserveSlot() {
    if ((size_ + 1) * 5 <= capacity_ * 4) return;
    std::size_t capacity = std::max<std::size_t>(16, capacity_ + capacity_ / 2);
    std::size_t bytes = capacity * sizeof(Slot);
    auto* slots = static_cast<Slot*>(allocateBlock(bytes));
    std::memset(static_cast<void*>(slots), 0, blockBytes(bytes));
    Slot* old = std::exchange(slots_, slots);
    std::size_t oldCapacity = std::exchange(capacity_, capacity);
    tableBytes_ = blockBytes(bytes);
    for (std::size_t j = 0; j < oldCapacity; ++j) {
        if (!old[j].used) continue;
        std::size_t i = home(old[j].member);
        while (slots_[i].used)
            if (++i == capacity_) i = 0;
        slots_[i] = old[j];
    }
    std::free(old);
}

void RankIndex::addSlot(Member member, const RankKey& key) {
    std::size_t i = home(member);
    while (slots_[i].used)
        if (++i == capacity_) i = 0;
    slots_[i] = Slot{member, 1, key};
    ++size_;
}

void RankIndex::removeSlot(Slot* slot) {
    std::size_t i = static_cast<std::size_t>(slot - slots_);
    for (std::size_t j = i;;) {
        if (++j == capacity_) j = 0;
        if (!slots_[j].used) break;
        std::size_t k = home(slots_[j].member);
        // slot j may fill the hole at i unless its home lies cyclically in (i, j]
        bool stays = i <= j ? (i < k && k <= j) : (i < k || k <= j);
        if (!stays) {
            slots_[i] = slots_[j];
            i = j;
        }
    }
    slots_[i].used = 0;
    --size_;
}

// ---- nodes: carved from chunks that grow from 16 KiB (a new day's board stays small) to 2 MiB ----

void* RankIndex::carve(std::size_t bytes) {
    bytes = (bytes + 63) & ~std::size_t{63};
    if (carveLeft_ < bytes) {
        if (nextChunk_ == 0) nextChunk_ = kFirstChunk;
        if (chunks_.size() == chunks_.capacity()) chunks_.reserve(chunks_.size() * 2 + 4);  // push_back cannot throw
        void* chunk = allocateBlock(nextChunk_);
        chunks_.push_back(chunk);
        chunkBytes_ += nextChunk_;
        carveNext_ = static_cast<char*>(chunk);
        carveLeft_ = nextChunk_;
        nextChunk_ = std::min(nextChunk_ * 2, kHugePage);
    }
    void* p = carveNext_;
    carveNext_ += bytes;
    carveLeft_ -= bytes;
    return p;
}

// Makes sure an insertion finds every node it may split into, so that running out of memory
// throws before the tree is touched.
void RankIndex::reserveNodes() {
    while (freeLeafCount_ < 1) freeLeaf(static_cast<Leaf*>(carve(sizeof(Leaf))));
    while (freeInnerCount_ < static_cast<std::size_t>(height_) + 1)
        freeInner(static_cast<Inner*>(carve(sizeof(Inner))));
}

RankIndex::Leaf* RankIndex::newLeaf() {
    void* p = freeLeaves_;
    freeLeaves_ = *static_cast<void**>(p);
    --freeLeafCount_;
    Leaf* leaf = ::new (p) Leaf;
    leaf->n = 0;
    leaf->next = nullptr;
    return leaf;
}

RankIndex::Inner* RankIndex::newInner() {
    void* p = freeInners_;
    freeInners_ = *static_cast<void**>(p);
    --freeInnerCount_;
    Inner* inner = ::new (p) Inner;
    inner->n = 0;
    return inner;
}

void RankIndex::freeLeaf(Leaf* leaf) {
    *reinterpret_cast<void**>(leaf) = freeLeaves_;
    freeLeaves_ = leaf;
    ++freeLeafCount_;
}

void RankIndex::freeInner(Inner* inner) {
    *reinterpret_cast<void**>(inner) = freeInners_;
    freeInners_ = inner;
    ++freeInnerCount_;
}

// ---- tree ----

void RankIndex::insertEntry(const Probe& p) {
    if (!root_) {
        first_ = newLeaf();
        root_ = first_;
        height_ = 0;
    }
    Step path[kMaxHeight];
    void* node = root_;
    for (int d = 0; d < height_; ++d) {
        auto* in = static_cast<Inner*>(node);
        std::uint32_t c = in->route(p);
        path[d] = Step{in, c};
        ++in->count[c];
        node = in->child[c];
    }
    auto* leaf = static_cast<Leaf*>(node);
    std::uint32_t pos = leaf->position(p);
    if (leaf->n < kLeafCap) {
        leaf->insert(pos, p);
        return;
    }
    Leaf* right = newLeaf();
    constexpr std::uint32_t half = kLeafCap / 2;
    Keys::move(right->keys, 0, leaf->keys, half, kLeafCap - half);
    right->n = kLeafCap - half;
    leaf->n = half;
    right->next = leaf->next;
    leaf->next = right;
    if (pos <= half)
        leaf->insert(pos, p);
    else
        right->insert(pos - half, p);
    insertChild(path, height_ - 1, right, right->keys.get(0), leaf->n, right->n);
}

// Puts `child`, the new right half of path[depth]'s chosen child, beside it; splits upwards.
void RankIndex::insertChild(Step* path, int depth, void* child, const Probe& sep, std::uint32_t leftCount,
                            std::uint32_t rightCount) {
    Probe separator = sep;
    for (int d = depth;; --d) {
        if (d < 0) {
            Inner* root = newInner();
            root->n = 2;
            root->child[0] = root_;
            root->child[1] = child;
            root->count[0] = leftCount;
            root->count[1] = rightCount;
            root->keys.put(0, separator);
            root->keys.put(1, separator);
            root_ = root;
            ++height_;
            return;
        }
        Inner* in = path[d].node;
        std::uint32_t c = path[d].child;
        in->count[c] = leftCount;
        if (in->n < kInnerCap) {
            in->insert(c + 1, child, separator, rightCount);
            return;
        }
        Inner* right = newInner();
        constexpr std::uint32_t half = kInnerCap / 2;
        Inner::move(*right, 0, *in, half, kInnerCap - half);
        right->n = kInnerCap - half;
        in->n = half;
        if (c + 1 <= half)
            in->insert(c + 1, child, separator, rightCount);
        else
            right->insert(c + 1 - half, child, separator, rightCount);
        separator = right->keys.get(0);
        leftCount = in->total();
        rightCount = right->total();
        child = right;
    }
}

// Walks the paths to a moving member's old and new place side by side, so that each level's
// two nodes load together, and starts loading both leaves; the removal and the insertion that
// follow walk the same nodes again, by then cached.
void RankIndex::warm(const Probe& from, const Probe& to) const {
    const void* x = root_;
    const void* y = root_;
    for (int d = 0; d < height_; ++d) {
        const auto* ix = static_cast<const Inner*>(x);
        const auto* iy = static_cast<const Inner*>(y);
        x = ix->child[ix->route(from)];
        y = iy->child[iy->route(to)];
        std::size_t keys = d + 1 < height_ ? offsetof(Inner, keys) : offsetof(Leaf, keys);
        for (const void* next : {x, y}) {
            prefetch(next, 64);
            prefetch(static_cast<const char*>(next) + keys, sizeof(Keys::w0));
        }
    }
}

bool RankIndex::eraseEntry(const Probe& p) {
    if (!root_) return false;
    Step path[kMaxHeight];
    void* node = root_;
    for (int d = 0; d < height_; ++d) {
        auto* in = static_cast<Inner*>(node);
        std::uint32_t c = in->route(p);
        path[d] = Step{in, c};
        node = in->child[c];
    }
    auto* leaf = static_cast<Leaf*>(node);
    std::uint32_t pos = leaf->position(p);
    if (pos >= leaf->n || !leaf->keys.equals(pos, p)) return false;
    for (int d = 0; d < height_; ++d) --path[d].node->count[path[d].child];
    leaf->remove(pos);
    if (height_ > 0 && leaf->n < kLeafMin) rebalance(path, height_ - 1);
    return true;
}

// path[depth]'s chosen child has fallen below its minimum: merge it with a sibling, or take
// entries from a sibling that has enough; a merge may leave the parent short in turn.
void RankIndex::rebalance(Step* path, int depth) {
    for (int d = depth; d >= 0; --d) {
        Inner* parent = path[d].node;
        std::uint32_t j = std::max<std::uint32_t>(path[d].child, 1);  // the right node of the pair
        if (d == height_ - 1) {
            auto* a = static_cast<Leaf*>(parent->child[j - 1]);
            auto* b = static_cast<Leaf*>(parent->child[j]);
            if (a->n + b->n <= kLeafCap) {
                Keys::move(a->keys, a->n, b->keys, 0, b->n);
                a->n += b->n;
                a->next = b->next;
                freeLeaf(b);
            } else {
                if (a->n > b->n) {
                    std::uint32_t t = (a->n - b->n) / 2;
                    Keys::move(b->keys, t, b->keys, 0, b->n);
                    Keys::move(b->keys, 0, a->keys, a->n - t, t);
                    a->n -= t;
                    b->n += t;
                } else {
                    std::uint32_t t = (b->n - a->n) / 2;
                    Keys::move(a->keys, a->n, b->keys, 0, t);
                    Keys::move(b->keys, 0, b->keys, t, b->n - t);
                    a->n += t;
                    b->n -= t;
                }
                parent->keys.put(j, b->keys.get(0));
                parent->count[j - 1] = a->n;
                parent->count[j] = b->n;
                return;
            }
        } else {
            auto* a = static_cast<Inner*>(parent->child[j - 1]);
            auto* b = static_cast<Inner*>(parent->child[j]);
            b->keys.put(0, parent->keys.get(j));  // b's first child starts where b does
            if (a->n + b->n <= kInnerCap) {
                Inner::move(*a, a->n, *b, 0, b->n);
                a->n += b->n;
                freeInner(b);
            } else {
                if (a->n > b->n) {
                    std::uint32_t t = (a->n - b->n) / 2;
                    Inner::move(*b, t, *b, 0, b->n);
                    Inner::move(*b, 0, *a, a->n - t, t);
                    a->n -= t;
                    b->n += t;
                } else {
                    std::uint32_t t = (b->n - a->n) / 2;
                    Inner::move(*a, a->n, *b, 0, t);
                    Inner::move(*b, 0, *b, t, b->n - t);
                    a->n += t;
                    b->n -= t;
                }
                parent->keys.put(j, b->keys.get(0));
                parent->count[j - 1] = a->total();
                parent->count[j] = b->total();
                return;
            }
        }
        // b went into a: the parent loses one child
        parent->count[j - 1] += parent->count[j];
        parent->remove(j);
        if (d == 0) {
            if (parent->n == 1) {
                root_ = parent->child[0];
                freeInner(parent);
                --height_;
            }
            return;
        }
        if (parent->n >= kInnerMin) return;
    }
}

// The first key that does not fit 32 bits: every stored first word takes the primary alone.
// Both forms order keys alike, so the tree keeps its shape and only its words are rewritten.
void RankIndex::widen() {
    auto rewrite = [](Keys& keys, std::uint32_t n) {
        for (std::uint32_t i = 0; i < n; ++i) keys.w0[i] = descending(Probe::primaryOfNarrow(keys.w0[i]));
    };
    auto walk = [&](auto& self, Inner* in, int levelsBelow) -> void {
        rewrite(in->keys, in->n);
        if (levelsBelow > 0)
            for (std::uint32_t c = 0; c < in->n; ++c) self(self, static_cast<Inner*>(in->child[c]), levelsBelow - 1);
    };
    if (height_ > 0) walk(walk, static_cast<Inner*>(root_), height_ - 1);
    for (Leaf* leaf = first_; leaf; leaf = leaf->next) rewrite(leaf->keys, leaf->n);
    wide_ = true;
}

// ---- public operations ----

void RankIndex::set(Member member, RankKey key) {
    Slot* slot = findSlot(member);
    if (slot && slot->key == key) return;
    reserveNodes();
    if (!wide_ && !Probe::fitsNarrow(key)) widen();
    if (slot) {
        Probe old = Probe::of(slot->key, member, wide_);
        warm(old, Probe::of(key, member, wide_));
        eraseEntry(old);
        slot->key = key;
    } else {
        reserveSlot();
        addSlot(member, key);
    }
    insertEntry(Probe::of(key, member, wide_));
}

bool RankIndex::erase(Member member) {
    Slot* slot = findSlot(member);
    if (!slot) return false;
    eraseEntry(Probe::of(slot->key, member, wide_));
    removeSlot(slot);
    return true;
}

std::uint64_t RankIndex::rank(Member member) const {
    const Slot* slot = findSlot(member);
    if (!slot) return 0;
    Probe p = Probe::of(slot->key, member, wide_);
    std::uint64_t before = 0;
    const void* node = root_;
    for (int d = 0; d < height_; ++d) {
        const auto* in = static_cast<const Inner*>(node);
        std::uint32_t c = in->route(p);
        before += in->countBefore(c);
        node = in->child[c];
    }
    const auto* leaf = static_cast<const Leaf*>(node);
    std::uint32_t pos = leaf->position(p);
    if (pos >= leaf->n || !leaf->keys.equals(pos, p)) return 0;  // not reachable: the table mirrors the tree
    return before + pos + 1;
}

void RankIndex::top(std::size_t n, std::vector<Member>& out) const {
    out.resize(std::min(n, size_));
    std::size_t filled = 0;
    for (const Leaf* leaf = first_; filled < out.size(); leaf = leaf->next) {
        std::size_t take = std::min<std::size_t>(leaf->n, out.size() - filled);
        for (std::uint32_t i = 0; i < take; ++i) out[filled++] = leaf->keys.member(i);
    }
}

std::optional<RankIndex::Member> RankIndex::at(std::uint64_t rank) const {
    if (rank == 0 || rank > size_) return std::nullopt;
    std::uint64_t left = rank - 1;
    const void* node = root_;
    for (int d = 0; d < height_; ++d) {
        const auto* in = static_cast<const Inner*>(node);
        std::uint32_t c = 0;
        while (left >= in->count[c]) left -= in->count[c++];
        node = in->child[c];
    }
    return static_cast<const Leaf*>(node)->keys.member(static_cast<std::uint32_t>(left));
}

const RankKey* RankIndex::key(Member member) const {
    const Slot* slot = findSlot(member);
    return slot ? &slot->key : nullptr;
}

}  // namespace server
