#include "engine/core/seeded_random.hpp"

#include <utility>

namespace eng {

// Both mappings are spelt out rather than left to the standard distributions, whose results differ
// between library versions.

std::uint64_t SeededRandom::next() {
    state_ ^= state_ >> 12;
    state_ ^= state_ << 25;
    state_ ^= state_ >> 27;
    return state_ * 2685821657736338717ull;
}

double SeededRandom::real(double hi) {
    return hi * double(next() >> 11) * (1.0 / 9007199254740992.0);  // [0, hi)
}

int SeededRandom::whole(int lo, int hi) {
    if (hi < lo) std::swap(lo, hi);
    const std::uint64_t span = std::uint64_t(std::int64_t(hi) - std::int64_t(lo)) + 1;
    // Draws in the top sliver are thrown away so every value is equally likely; for the small ranges a
    // game asks for that almost never happens, so a seed's numbers stay what they always were.
    const std::uint64_t limit = ~std::uint64_t(0) - (~std::uint64_t(0) % span);
    std::uint64_t r;
    do r = next();
    while (r >= limit);
    return int(std::int64_t(lo) + std::int64_t(r % span));
}

}  // namespace eng
