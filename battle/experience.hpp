// ExperienceBracket: the experience a won battle brings, by the experience held before it, and the limit
// whose reaching is a promotion. The rank stars of the main page read the same limits.
#pragma once

#include <array>

namespace kv {

struct ExperienceBracket {
    double below;  // the row holds experience under this (the last row holds everything above)
    int bonus;
    double limit;
};

// The fifth limit is 4999; the last row, with no bonus, can never be left.
inline constexpr std::array<ExperienceBracket, 11> kExperienceBrackets{{
    {1000, 100, 1000},
    {2000, 70, 2000},
    {3000, 50, 3000},
    {4000, 40, 4000},
    {4999, 30, 4999},
    {6000, 20, 6000},
    {7000, 15, 7000},
    {8000, 10, 8000},
    {9000, 5, 9000},
    {10000, 1, 10000},
    {1e300, 0, 11000},
}};

constexpr const ExperienceBracket& experience_bracket(double experience) {
    for (const ExperienceBracket& b : kExperienceBrackets)
        if (experience < b.below) return b;
    return kExperienceBrackets.back();
}

}  // namespace kv
