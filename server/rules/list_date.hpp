// Dates as the message and war lists show them: "YYYY-MM-DD HH:MM", UTC.
#pragma once

#include <cstdint>
#include <string>

namespace kvs {

std::string list_date(std::int64_t unix_ms);

}  // namespace kvs
