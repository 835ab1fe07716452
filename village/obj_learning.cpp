#include "village/obj_learning.hpp"

namespace kv {

void obj_learning::on_create() {
    MainPageButton::on_create();
    if (!alive()) return;
    image_xscale = 0.3;
    image_yscale = 0.23;
}

}  // namespace kv
