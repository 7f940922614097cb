#pragma once
// Random draws chosen by the test. A whole-number draw (min, maxExclusive) is answered by the
// first of these rules that applies:
//   1. `next`: values the test queued answer the next draws, whatever their range, in order;
//   2. script(min, maxExclusive, values): that range answers from its own list, in turn,
//      starting over after the last;
//   3. otherwise a generator with a fixed seed: in range, and the same in every run.
// Every whole-number range drawn from is recorded in `asked`, in order. Real-number draws come
// from the seeded generator.

#include <cstddef>
#include <deque>
#include <map>
#include <utility>
#include <vector>

#include "engine/Services.hpp"

namespace support {

class ScriptedRandom : public engine::Random {
public:
    std::deque<int> next;
    std::vector<std::pair<int, int>> asked;  // (min, maxExclusive) of every whole-number draw

    void script(int min, int maxExclusive, std::vector<int> values) {
        scripts_[{min, maxExclusive}] = Script{std::move(values), 0};
    }

    int range(int min, int maxExclusive) override {
        asked.emplace_back(min, maxExclusive);
        if (!next.empty()) {
            const int v = next.front();
            next.pop_front();
            return v;
        }
        auto it = scripts_.find({min, maxExclusive});
        if (it != scripts_.end() && !it->second.values.empty()) {
            Script& s = it->second;
            return s.values[s.turn++ % s.values.size()];
        }
        return seeded_.range(min, maxExclusive);
    }
    float range(float min, float max) override { return seeded_.range(min, max); }

private:
    struct Script {
        std::vector<int> values;
        std::size_t turn{0};
    };
    std::map<std::pair<int, int>, Script> scripts_;
    engine::SeededRandom seeded_{0x5eed};
};

}  // namespace support
