/*
 * Supplies Unix seconds and calendar fields, either from the system or from a stored count plus a
 * fixed offset.
 */
#include "engine/services/clock.hpp"

#include <ctime>

namespace eng {

namespace {
LocalTime from_tm(const std::tm& t) {
    return LocalTime{t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec};
}
}  // namespace

std::int64_t SystemClock::now() {
    return std::int64_t(std::time(nullptr));
}

LocalTime SystemClock::local() {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    return from_tm(tm);
}

LocalTime FakeClock::local() {
    std::time_t t = std::time_t(now_ + offset_);
    std::tm tm{};
    gmtime_r(&t, &tm);
    return from_tm(tm);
}

void FakeClock::set_local(const LocalTime& l) {
    std::tm tm{};
    tm.tm_year = l.year - 1900;
    tm.tm_mon = l.month - 1;
    tm.tm_mday = l.day;
    tm.tm_hour = l.hour;
    tm.tm_min = l.minute;
    tm.tm_sec = l.second;
    // Undoes the shift local() adds: with an offset of 3600, local 01:00 is stored as 00:00 UTC.
    // Changing the offset afterwards moves local().
    now_ = std::int64_t(timegm(&tm)) - offset_;
}

}  // namespace eng
