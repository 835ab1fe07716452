/*
 * The body is empty: a call returns at once and changes nothing.
 */
#include "rivals/send_join_leave.hpp"

namespace kv {

void send_join_leave(const std::string&, const std::string&, int, const std::string&) {}

}  // namespace kv
