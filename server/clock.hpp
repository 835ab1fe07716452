// The one clock every server rule reads, in Unix milliseconds; tests set it.
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <mutex>

namespace kvs {

class Clock {
  public:
    virtual ~Clock() = default;
    virtual std::int64_t now_ms() const = 0;
};

class SystemClock : public Clock {
  public:
    std::int64_t now_ms() const override;
};

// Stands still until a test moves it.
class ManualClock : public Clock {
  public:
    explicit ManualClock(std::int64_t start_ms = 1'700'000'000'000) : now_(start_ms) {}
    std::int64_t now_ms() const override { return now_.load(); }
    void set_ms(std::int64_t ms) { now_.store(ms); }
    void advance_ms(std::int64_t ms) { now_.fetch_add(ms); }
    void advance_s(std::int64_t s) { advance_ms(s * 1000); }

  private:
    std::atomic<std::int64_t> now_;
};

// Reads the time from a file holding Unix seconds (a fraction allowed), for end-to-end tests that run
// the real binary. Until the file first reads well the time is the system's; afterwards a bad read
// keeps the last good value.
class FileClock : public Clock {
  public:
    explicit FileClock(std::filesystem::path file);
    std::int64_t now_ms() const override;

  private:
    std::filesystem::path file_;
    mutable std::mutex mu_;
    mutable std::int64_t last_ms_;
};

}  // namespace kvs
