/*
 * Passes the menu building base its sprite, kind and menu opener.
 */
#include "village/obj_shop.hpp"

#include "core/dialog_kinds.hpp"
#include "village/shop_menu.hpp"

namespace kv {

obj_shop::obj_shop() : MenuBuilding("spr_shop", kind::shop, open_shop_menu) {}

}  // namespace kv
