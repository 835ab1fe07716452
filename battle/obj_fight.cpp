#include "battle/obj_fight.hpp"

#include "battle/obj_back_from_battle.hpp"
#include "battle/obj_drop_pitch.hpp"
#include "battle/obj_fortress.hpp"
#include "core/game_state.hpp"
#include "engine/core/game.hpp"

namespace kv {

bool obj_fight::allowed() {
    return !(gs().lvl >= 26 && gs().AttackingArmy == 0);
}

void obj_fight::on_create() {
    if (!allowed()) destroy();
    look("spr_fight", "FIGHT");
    // A video is wanted in any case: the arrow offer may come during the fight.
    if (eng::Platform* p = game().services().platform) p->ad_load_rewarded();
}

void obj_fight::on_release() {
    eng::Game& g = game();
    if (obj_fortress* f = g.first<obj_fortress>())
        f->set_timer(obj_fortress::kFightTimer, obj_fortress::kFightDelay);
    gs().fight = 1;
    for (auto* d : g.all<obj_drop_pitch>()) d->destroy();
    destroy();
    for (auto* b : g.all<obj_back_from_battle>()) b->destroy();
}

}  // namespace kv
