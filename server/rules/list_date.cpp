/*
 * Formats a millisecond timestamp as a UTC date and minute, dropping the seconds.
 */
#include "server/rules/list_date.hpp"

#include <chrono>
#include <cstdio>

namespace kvs {

std::string list_date(std::int64_t unix_ms) {
    using namespace std::chrono;
    const sys_time<milliseconds> t{milliseconds(unix_ms)};
    // Rounds down, not toward zero, so a time before 1970 gets its own day and t - day never goes
    // negative.
    const auto day = floor<days>(t);
    const year_month_day ymd{day};
    const hh_mm_ss hms{floor<minutes>(t - day)};
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02u-%02u %02d:%02d", static_cast<int>(ymd.year()),
                  static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()),
                  static_cast<int>(hms.hours().count()), static_cast<int>(hms.minutes().count()));
    return buf;
}

}  // namespace kvs
