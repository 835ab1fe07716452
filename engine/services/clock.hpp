// The system clock, and a settable one for tests.
#pragma once

#include "engine/services/services.hpp"

namespace eng {

class SystemClock : public Clock {
  public:
    std::int64_t now() override;
    LocalTime local() override;  // in the machine's time zone
};

// Stands still until the test moves it. Local time is UTC shifted by a fixed offset.
class FakeClock : public Clock {
  public:
    explicit FakeClock(std::int64_t start = 1700000000) : now_(start) {}
    std::int64_t now() override { return now_; }
    LocalTime local() override;
    void set(std::int64_t t) { now_ = t; }
    void set_local(const LocalTime& t);  // sets now() so that local() gives t
    void advance(std::int64_t seconds) { now_ += seconds; }
    void set_utc_offset(int seconds) { offset_ = seconds; }

  private:
    std::int64_t now_;
    int offset_ = 0;
};

}  // namespace eng
