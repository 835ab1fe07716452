// Asks the server to let the player join or leave an alliance, or to throw a member out.
#pragma once

#include <string>

namespace kv {

// pid empty for a throw-out; flag 1 joins, -1 leaves or throws out; position only for a throw-out.
// Stand-in until the alliance table lands: it sends nothing yet.
void send_join_leave(const std::string& pid, const std::string& allianceId, int flag,
                     const std::string& position);

}  // namespace kv
