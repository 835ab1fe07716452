/*
 * Pauses the game on release and returns to its first image.
 */
#include "battle/obj_pause.hpp"

#include "core/game_pause.hpp"

namespace kv {

void obj_pause::on_create() {
    look("spr_pause", "II");
}

void obj_pause::on_release() {
    game_pause();
    image_index = 0;
}

}  // namespace kv
