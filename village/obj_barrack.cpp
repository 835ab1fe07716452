/*
 * Ties the barrack's sprite, dialog kind and menu opener to the shared MenuBuilding.
 */
#include "village/obj_barrack.hpp"

#include "core/dialog_kinds.hpp"
#include "village/barrack_menu.hpp"

namespace kv {

obj_barrack::obj_barrack() : MenuBuilding("spr_barrack", kind::barrack, open_barrack_menu) {}

}  // namespace kv
