#include "battle/monster1.hpp"

#include "battle/battle_common.hpp"
#include "core/assets_ids.hpp"
#include "core/game_state.hpp"
#include "core/sounds.hpp"

namespace kv {

namespace {
const WalkerRule kArmaddon = [] {
    WalkerRule r;
    r.speed = 1;
    r.exit_x = -50, r.exit_y = 365, r.exit_speed = 1;
    r.escape_x = -15;
    r.wait_wall = 60, r.wait_spearman = 60;
    r.start_delay = false;
    r.animation = 0.2;
    return r;
}();

const DeathRule kArmaddonDeath{"spr_monster1_dealth", 15, 4, snd_monster_death, 4, -1, 0};
}  // namespace

int obj_monster1_walking::full_hp() {
    return (13 + village_v()) * kHp;
}

void obj_monster1_walking::on_create() {
    sprite_index = spr("spr_monster1_walking");
    hp = full_hp();
    striker_ = 0;
    EnemyWalker::on_create();
}

const WalkerRule& obj_monster1_walking::rule() const {
    return kArmaddon;
}

void obj_monster1_walking::on_begin_step() {
    if (striker_ != 0) {
        auto* a = dynamic_cast<obj_monster1_attack*>(game().find(striker_));
        if (arrow_killed) {
            // Shot down in its last frame: it dies, and its strike never comes.
            if (a) a->destroy();
            striker_ = 0;
        } else {
            if (a) a->hp = hp;
            destroy();
            return;
        }
    }
    EnemyWalker::on_begin_step();
}

void obj_monster1_walking::pay_escape() {
    GameState& s = gs();
    if (s.population > 0) play_snd(snd_villagers_scream);
    s.population -= 15;
    if (s.population < 0) s.population = 0;
}

void obj_monster1_walking::screams() {
    const GameState& s = gs();
    if (x < 0 && s.hero_health > 0 && s.population > 0) play_snd(snd_scream);
}

void obj_monster1_walking::begin_strike() {
    auto* a = game().create<obj_monster1_attack>(x, y);
    a->hp = hp;
    striker_ = a->id();
}

void obj_monster1_walking::die() {
    game().change<obj_monster1_dealth>(this);
}

void obj_monster1_walking::on_draw() {
    draw_self();
    draw_health_bar(-10, -70, -65);
}

void obj_monster1_attack::on_create() {
    sprite_index = spr("spr_monster1_attack");
    EnemyStrike::on_create();
    play_snd(snd_monster_attack);
}

EnemyForm* obj_monster1_attack::new_walker() {
    return game().create<obj_monster1_walking>(x, y);
}

const DeathRule& obj_monster1_dealth::death() const {
    return kArmaddonDeath;
}

}  // namespace kv
