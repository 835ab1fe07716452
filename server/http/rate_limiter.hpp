// Requests per caller: a bucket of `burst` requests that refills at `per_second`, on the server clock.
#pragma once

#include <array>
#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>

namespace kvs {

class RateLimiter {
  public:
    RateLimiter(double burst, double per_second) : burst_(burst), rate_(per_second) {}

    // Takes one request from the caller's bucket; false when it is empty.
    bool allow(const std::string& caller, std::int64_t now_ms);

  private:
    struct Bucket {
        double tokens;
        std::int64_t at_ms;
    };
    struct Shard {
        std::mutex mu;
        std::unordered_map<std::string, Bucket> buckets;
    };
    double refilled(const Bucket& b, std::int64_t now_ms) const;
    void prune(Shard& s, std::int64_t now_ms);

    double burst_;
    double rate_;
    std::array<Shard, 16> shards_;
};

}  // namespace kvs
