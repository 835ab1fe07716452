// The seeded random source: the same seed gives the same game.
#pragma once

#include <random>

#include "engine/services/services.hpp"

namespace eng {

class SeededRandom : public Random {
  public:
    explicit SeededRandom(std::uint64_t s = 1) : gen_(s) {}
    double real(double hi) override;
    int whole(int lo, int hi) override;
    void seed(std::uint64_t s) override { gen_.seed(s); }

  private:
    std::mt19937_64 gen_;
};

}  // namespace eng
