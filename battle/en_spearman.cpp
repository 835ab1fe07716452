#include "battle/en_spearman.hpp"

#include "battle/obj_controller.hpp"
#include "core/assets_ids.hpp"
#include "core/game_state.hpp"
#include "core/sounds.hpp"

namespace kv {

namespace {
const WalkerRule kEnemySpearman = [] {
    WalkerRule r;
    r.speed = 0.7;
    r.exit_x = -10, r.exit_y = 365, r.exit_speed = 0.6;
    r.escape_x = -10;
    r.wait_wall = 60, r.wait_spearman = 50;
    r.start_delay = true;
    r.animation = 0.12;
    return r;
}();

const DeathRule kEnemySpearmanDeath{"spr_en_spearman_dealth", 1, 3, -1, 0, snd_hit, 1};
}  // namespace

void obj_en_spearman_walking::on_create() {
    sprite_index = spr("spr_en_spearman_walking");
    image_xscale = -1;
    hp = kFullHp;
    EnemyWalker::on_create();
}

const WalkerRule& obj_en_spearman_walking::rule() const {
    return kEnemySpearman;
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

void obj_en_spearman_walking::screams() {
    const GameState& s = gs();
    if (x < -4 && s.hero_health > 0 && s.population > 0) play_snd(snd_scream);
}

void obj_en_spearman_walking::begin_strike() {
    auto* a = game().change<obj_en_spearman_attack>(this);
    a->hp = hp;
}

void obj_en_spearman_walking::die() {
    game().change<obj_en_spearman_dealth>(this);
}

void obj_en_spearman_walking::on_draw() {
    draw_self();
    draw_health_bar(-10, -55, -50);
}

void obj_en_spearman_attack::on_create() {
    sprite_index = spr("spr_en_spearman_attack");
    image_xscale = -1;
    EnemyStrike::on_create();
}

EnemyForm* obj_en_spearman_attack::new_walker() {
    return game().create<obj_en_spearman_walking>(x, y);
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
