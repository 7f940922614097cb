#pragma once
// Seeded puzzle draws, the same on every platform: five numbers 1-9, one 20-98, a target
// 110-999, each uniform and independent, as the five-puzzle series draws them. Puzzle i of a
// seed does not depend on how many others are drawn or in which order, so runs split over
// threads see the same puzzles.
#include <array>
#include <cstdint>

namespace solver {

struct Puzzle {
    std::array<std::int32_t, 6> numbers{};
    std::int32_t target = 0;
};

// splitmix64: a small, well-mixed generator with a fixed definition.
class SplitMix {
public:
    explicit SplitMix(std::uint64_t seed) : state_(seed) {}
    std::uint64_t next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Uniform in [lo, hi] (inclusive), without modulo bias.
    std::int32_t between(std::int32_t lo, std::int32_t hi) {
        const std::uint64_t span = static_cast<std::uint64_t>(hi - lo) + 1;
        const std::uint64_t limit = UINT64_MAX - UINT64_MAX % span;
        std::uint64_t x;
        do x = next();
        while (x >= limit);
        return lo + static_cast<std::int32_t>(x % span);
    }

private:
    std::uint64_t state_;
};

inline Puzzle drawPuzzle(std::uint64_t seed, std::uint64_t index) {
    SplitMix mix(seed * 0xD1B54A32D192ED03ull ^ (index + 1) * 0x8CB92BA72F3D8DD7ull);
    mix.next();
    Puzzle p;
    for (int i = 0; i < 5; ++i) p.numbers[static_cast<std::size_t>(i)] = mix.between(1, 9);
    p.numbers[5] = mix.between(20, 98);
    p.target = mix.between(110, 999);
    return p;
}

}  // namespace solver
