/*
 * Sits at a fixed place and, when released, ignites each obj_oil and then removes itself.
 */
#include "battle/obj_burn.hpp"

#include "battle/obj_oil.hpp"
#include "engine/core/game.hpp"

namespace kv {

void obj_burn::on_create() {
    look("spr_burn", "BURN");
    x = kX;
    y = kY;
}

void obj_burn::on_release() {
    for (obj_oil* o : game().all<obj_oil>()) o->ignite();
    destroy();
}

}  // namespace kv
