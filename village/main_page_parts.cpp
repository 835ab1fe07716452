/*
 * Fills the shared main_page_parts() table with functions that find or create the battle page and
 * the text panel, remove the panels and make the chest; registering creates none of these objects,
 * only calling the entries does.
 */
#include "village/main_page_parts.hpp"

#include "core/main_page_parts.hpp"
#include "core/obj_q.hpp"
#include "engine/core/game.hpp"
#include "village/obj_GoToBattle.hpp"
#include "village/obj_chest.hpp"
#include "village/obj_txt.hpp"

namespace kv {

void register_main_page_parts() {
    MainPageParts& p = main_page_parts();
    p.page = []() -> eng::Instance* { return eng::game().first<obj_GoToBattle>(); };
    p.make_page = [] { eng::game().create<obj_GoToBattle>(0, 0); };
    p.panel = []() -> eng::Instance* { return eng::game().first<obj_txt>(); };
    p.make_panel = [](double x, double y) { eng::game().create<obj_txt>(x, y); };
    p.remove_panels = [] { remove_every<obj_txt>(); };
    p.make_chest = make_daily_chest;
}

}  // namespace kv
