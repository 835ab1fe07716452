/*
 * Gives the shared walker, strike and death classes the Armaddon's own numbers, sprites and
 * sounds. The walking form becomes the striking one in begin_strike, which puts the new form on
 * the same spot and carries the hit points across.
 */
#include "battle/monster1.hpp"

#include "battle/battle_common.hpp"
#include "core/assets_ids.hpp"
#include "core/game_state.hpp"
#include "core/sounds.hpp"

namespace kv {

namespace {
const WalkerRule kArmaddon{.hp = 13,
                           .escape_population = 15,
                           .escape_sound = snd_villagers_scream,
                           .scream = snd_scream,
                           .scream_x = 0,
                           .bar_top = -70,
                           .bar_bottom = -65};

const DeathRule kArmaddonDeath{"spr_monster1_dealth", 15, 4, snd_monster_death, 4, -1, 0};

// Both living forms return this one record, so a change here reaches walking and striking alike;
// objRock reads rock and kill_releases_all from it.
const Weakness kArmaddonWeakness{.rock = true, .explosion = 60, .fire = 7, .kill_releases_all = true};
}  // namespace

void obj_monster1_walking::on_create() {
    sprite_index = spr("spr_monster1_walking");
    EnemyWalker::on_create();
}

const WalkerRule& obj_monster1_walking::rule() const {
    return kArmaddon;
}

const Weakness& obj_monster1_walking::weakness() const {
    return kArmaddonWeakness;
}

void obj_monster1_walking::begin_strike() {
    auto* a = game().create<obj_monster1_attack>(x, y);
    // Wounds taken while walking stay with him only through this copy.
    a->hp = hp;
    hand_over_next_frame(*a);
}

void obj_monster1_attack::on_create() {
    sprite_index = spr("spr_monster1_attack");
    EnemyStrike::on_create();
    play_snd(snd_monster_attack);
}

const Weakness& obj_monster1_attack::weakness() const {
    return kArmaddonWeakness;
}

const DeathRule& obj_monster1_dealth::death() const {
    return kArmaddonDeath;
}

}  // namespace kv
