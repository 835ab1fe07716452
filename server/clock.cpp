/*
 * Gives the time in Unix milliseconds, either from the system or from a file that is opened anew
 * on each call.
 */
#include "server/clock.hpp"

#include <chrono>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>

namespace kvs {

std::int64_t SystemClock::now_ms() const {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

FileClock::FileClock(std::filesystem::path file) : file_(std::move(file)), last_ms_(SystemClock().now_ms()) {}

std::int64_t FileClock::now_ms() const {
    // Guards last_ms_, which this const method writes.
    std::lock_guard lock(mu_);
    std::ifstream in(file_);
    std::string text;
    if (in && std::getline(in, text)) {
        std::istringstream is(text);
        double seconds = 0;
        // The bounds keep the product within 64 bits, and NaN and infinities are dropped: 1.5
        // becomes 1500.
        if (is >> seconds && std::isfinite(seconds) && seconds >= 0 && seconds < 1e12)
            last_ms_ = static_cast<std::int64_t>(std::llround(seconds * 1000.0));
    }
    return last_ms_;
}

}  // namespace kvs
