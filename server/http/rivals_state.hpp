// What the rivals' handlers keep in memory per server: the country lookup and the rankings cache.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "server/config.hpp"
#include "server/geo/country_lookup.hpp"
#include "server/rules/rankings.hpp"

namespace kvs {

// The rankings as computed at one moment; every reader of the next 60 s gets the same.
struct RankingSnapshot {
    std::int64_t computed_ms = 0;
    std::vector<RankLine> military;
    std::vector<RankLine> empire;
    std::vector<AllianceStanding> alliances;
};

class RivalsState {
  public:
    static constexpr std::int64_t kRankingLifeMs = 60'000;

    // Opened at first use, from the files the config names.
    const CountryLookup& countries(const ServerConfig& cfg);

    // The cached rankings, remade by `make` when missing or older than a minute.
    template <class Make>
    std::shared_ptr<const RankingSnapshot> rankings(std::int64_t now_ms, Make&& make) {
        std::lock_guard lock(rank_mu_);
        if (!rankings_ || now_ms - rankings_->computed_ms >= kRankingLifeMs ||
            now_ms < rankings_->computed_ms)
            rankings_ = std::make_shared<const RankingSnapshot>(make());
        return rankings_;
    }

  private:
    std::once_flag geo_once_;
    std::unique_ptr<CountryLookup> geo_;
    std::mutex rank_mu_;
    std::shared_ptr<const RankingSnapshot> rankings_;
};

}  // namespace kvs
