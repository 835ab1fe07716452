/*
 * Hands the shared AllianceRankingView its title, connection text and net-worth request function.
 */
#include "rivals/obj_strongest_alliance.hpp"

#include "rivals/alliance_requests.hpp"

namespace kv {

obj_strongest_alliance::obj_strongest_alliance()
    : AllianceRankingView({kTitle, kNoConnectionText, 30, get_alliance_worth_points}) {}

}  // namespace kv
