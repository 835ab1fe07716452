#include "engine/services/random.hpp"

#include <utility>

namespace eng {

// Both mappings are spelt out rather than left to the standard distributions, whose results differ
// between library versions; a seed must give the same game everywhere.

double SeededRandom::real(double hi) {
    double unit = double(gen_() >> 11) * 0x1.0p-53;  // [0, 1)
    return unit * hi;
}

int SeededRandom::whole(int lo, int hi) {
    if (lo > hi) std::swap(lo, hi);
    std::uint64_t span = std::uint64_t(std::int64_t(hi) - std::int64_t(lo)) + 1;
    // Reject the top sliver so every value is equally likely.
    std::uint64_t limit = ~std::uint64_t(0) - (~std::uint64_t(0) % span);
    std::uint64_t r;
    do r = gen_();
    while (r >= limit);
    return int(std::int64_t(lo) + std::int64_t(r % span));
}

}  // namespace eng
