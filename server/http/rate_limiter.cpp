/*
 * Spreads callers by hash over shards with a mutex each, so two callers wait for each other only
 * within a shard; allow holds that lock while refilled and prune work on the buckets.
 */
#include "server/http/rate_limiter.hpp"

#include <algorithm>
#include <functional>

namespace kvs {

namespace {
// A shard that grows past this drops its idle (full) buckets.
constexpr std::size_t kPruneAt = 20'000;
}  // namespace

double RateLimiter::refilled(const Bucket& b, std::int64_t now_ms) const {
    // A clock that steps back gains nothing. At a rate of 2 per second, 1500 ms add 3 tokens.
    double gained = static_cast<double>(std::max<std::int64_t>(now_ms - b.at_ms, 0)) * rate_ / 1000.0;
    return std::min(burst_, b.tokens + gained);
}

void RateLimiter::prune(Shard& s, std::int64_t now_ms) {
    // A full bucket grants what a missing one does, so dropping it forgets no spending.
    std::erase_if(s.buckets, [&](const auto& kv) { return refilled(kv.second, now_ms) >= burst_; });
}

bool RateLimiter::allow(const std::string& caller, std::int64_t now_ms) {
    Shard& s = shards_[std::hash<std::string>{}(caller) % shards_.size()];
    std::lock_guard lock(s.mu);
    auto it = s.buckets.find(caller);
    if (it == s.buckets.end()) {
        if (s.buckets.size() >= kPruneAt) prune(s, now_ms);
        s.buckets.emplace(caller, Bucket{burst_ - 1, now_ms});
        return burst_ >= 1;
    }
    Bucket& b = it->second;
    b.tokens = refilled(b, now_ms);
    // Must not move back, or the same stretch of time would refill the bucket twice.
    b.at_ms = std::max(b.at_ms, now_ms);
    if (b.tokens < 1) return false;
    b.tokens -= 1;
    return true;
}

}  // namespace kvs
