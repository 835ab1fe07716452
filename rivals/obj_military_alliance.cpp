#include "rivals/obj_military_alliance.hpp"

#include "rivals/alliance_requests.hpp"

namespace kv {

// Its failure text is the waiting text: it says nothing of the connection.
obj_military_alliance::obj_military_alliance()
    : AllianceRankingView({kTitle, kWaitingText, 340, get_alliance_military_points}) {}

}  // namespace kv
