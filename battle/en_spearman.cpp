#include "battle/en_spearman.hpp"

#include "battle/obj_controller.hpp"
#include "core/assets_ids.hpp"
#include "core/game_state.hpp"
#include "core/sounds.hpp"

namespace kv {

namespace {
const WalkerRule kEnemySpearman{.hp = 7,
                                .hp_grows_in_colony = false,
                                .speed = 0.7,
                                .exit_x = -10,
                                .exit_speed = 0.6,
                                .escape_x = -10,
                                .wait_spearman = 50,
                                .start_delay = true,
                                .animation = 0.12,
                                .scream = snd_scream};

const DeathRule kEnemySpearmanDeath{"spr_en_spearman_dealth", 1, 3, -1, 0, snd_hit, 1};

// A kill of his frees the nearest spearman through his death form, not every one.
const Weakness kWalking{.rock = true, .explosion = 15, .explosion_stays = true, .fire = 7};
const Weakness kStriking{.rock = true, .explosion = 20, .fire = 7};
}  // namespace

void obj_en_spearman_walking::on_create() {
    sprite_index = spr("spr_en_spearman_walking");
    image_xscale = -1;
    EnemyWalker::on_create();
}

const WalkerRule& obj_en_spearman_walking::rule() const {
    return kEnemySpearman;
}

const Weakness& obj_en_spearman_walking::weakness() const {
    return kWalking;
}

void obj_en_spearman_walking::set_off() {
    image_speed = rule().animation;
    if (x > kFieldEdge) {
        motion_set(180, rule().speed);
        set_timer(kTimerStart, kLookFrames);
        return;
    }
    move_towards_point(kGateX, kGateY, rule().speed);
}

void obj_en_spearman_walking::pay_escape() {
    GameState& s = gs();
    s.population -= 5;
    s.military_points -= 2;
    if (s.population >= 0) return;
    // Villagers the village no longer has are paid for in gold, and the loss report counts them all.
    if (auto* c = game().first<obj_controller>()) c->PopulationBeforeBattle -= s.population;
    s.money += kGoldPerVillager * s.population;
    s.population = 0;
}

void obj_en_spearman_attack::on_create() {
    sprite_index = spr("spr_en_spearman_attack");
    image_xscale = -1;
    EnemyStrike::on_create();
}

const Weakness& obj_en_spearman_attack::weakness() const {
    return kStriking;
}

void obj_en_spearman_dealth::on_create() {
    EnemyDeath::on_create();
    image_xscale = -1;
    // Whatever killed him, the spearman who fought him is free.
    release_nearest_spearman(*this);
}

const DeathRule& obj_en_spearman_dealth::death() const {
    return kEnemySpearmanDeath;
}

}  // namespace kv
