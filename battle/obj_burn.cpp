#include "battle/obj_burn.hpp"

namespace kv {

void obj_burn::on_create() {
    look("spr_burn", "BURN");
    x = kX;
    y = kY;
}

}  // namespace kv
