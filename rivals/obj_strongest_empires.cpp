/*
 * Sets up PlayerRanking with a first retry after 150 frames and the connection text enabled.
 */
#include "rivals/obj_strongest_empires.hpp"

#include "rivals/rivals_requests.hpp"

namespace kv {

obj_strongest_empires::obj_strongest_empires()
    : PlayerRanking(
          {kTitle, eng::make_colour(0, 0, 255), kRetryFrames, true, kTableX, get_strongest_empires}) {}

}  // namespace kv
