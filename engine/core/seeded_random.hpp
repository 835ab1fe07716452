// The seeded random source (xorshift64*): the same seed gives the same game on every machine.
#pragma once

#include <cstdint>

#include "engine/services/services.hpp"

namespace eng {

class SeededRandom : public Random {
  public:
    explicit SeededRandom(std::uint64_t s = 0) { seed(s); }
    double real(double hi) override;
    int whole(int lo, int hi) override;
    // xorshift never leaves 0, so seed 0 starts from a fixed odd state instead.
    void seed(std::uint64_t s) override { state_ = s ? s : kZeroSeedState; }

    static constexpr std::uint64_t kZeroSeedState = 0x9E3779B97F4A7C15ull;

  private:
    std::uint64_t next();
    std::uint64_t state_ = kZeroSeedState;
};

}  // namespace eng
