// The defence's result post: which march was fought off and what it cost.
#pragma once

#include "core/server_request.hpp"

namespace kv {

// Posts battleID, populationLost and spearmenLost; the reply "-1" means the server does not count the
// battle, any other answer that is not a NoConnectionReply accepts it.
RequestHandle sendBattleResult(int battleID, int populationLost, int spearmenLost);

}  // namespace kv
