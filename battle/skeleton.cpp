#include "battle/skeleton.hpp"

#include "battle/battle_common.hpp"
#include "battle/obj_en_arraw.hpp"
#include "core/assets_ids.hpp"
#include "core/game_state.hpp"
#include "core/sounds.hpp"

namespace kv {

namespace {
const WalkerRule kSkeleton = [] {
    WalkerRule r;
    r.speed = 0.6;
    r.exit_x = -50, r.exit_y = 365, r.exit_speed = 0.6;
    r.escape_x = -15;
    r.wait_wall = 60, r.wait_spearman = 60;
    r.start_delay = true;
    r.animation = 0.12;
    return r;
}();

const DeathRule kSkeletonDeath{"spr_skeleton_dealth", 10, 3, -1, 0, snd_bones, 3};
}  // namespace

int obj_skeleton_walking::full_hp() {
    return (3 + village_v()) * kHp;
}

void obj_skeleton_walking::on_create() {
    sprite_index = spr("spr_skeleton_walking");
    image_index = 0;
    hp = full_hp();
    EnemyWalker::on_create();
}

const WalkerRule& obj_skeleton_walking::rule() const {
    return kSkeleton;
}

void obj_skeleton_walking::on_animation_end() {
    image_index = kWalkLoopFrame;
}

void obj_skeleton_walking::pay_escape() {
    GameState& s = gs();
    s.population -= 5;
    if (s.population < 0) s.population = 0;
}

void obj_skeleton_walking::screams() {
    const GameState& s = gs();
    if (x < -4 && s.hero_health > 0 && s.population > 0) play_snd(snd_villagers_scream);
}

void obj_skeleton_walking::begin_strike() {
    auto* a = game().change<obj_skeleton_attack>(this);
    a->hp = hp;
}

void obj_skeleton_walking::die() {
    game().change<obj_skeleton_dealth>(this);
}

void obj_skeleton_walking::on_draw() {
    draw_self();
    draw_health_bar(-10, -55, -50);
}

void obj_skeleton_attack::on_create() {
    sprite_index = spr("spr_skeleton_attack");
    EnemyStrike::on_create();
}

EnemyForm* obj_skeleton_attack::new_walker() {
    return game().create<obj_skeleton_walking>(x, y);
}

const DeathRule& obj_skeleton_dealth::death() const {
    return kSkeletonDeath;
}

// ---- rising

void obj_skeleton_create::on_create() {
    sprite_index = spr("spr_skeleton_create");
    image_index = 0;
    image_speed = 0.2;
    hp = obj_skeleton_walking::full_hp();
}

void obj_skeleton_create::on_begin_step() {
    if (arrow_killed) game().change<obj_skeleton_dealth>(this);
}

void obj_skeleton_create::on_animation_end() {
    game().create<obj_en_arraw>(x - 20, y - 50);
    image_index = kStandFrame;
    image_speed = 0;
    set_speed(0);
    set_timer(0, kStandFrames);
}

void obj_skeleton_create::on_timer(int k) {
    // The Skeleton it becomes starts afresh, with full hit points and its own start.
    if (k == 0) game().change<obj_skeleton_walking>(this);
}

void obj_skeleton_create::on_draw() {
    draw_self();
    draw_health_bar(-10, -54, -50);
}

bool obj_skeleton_create::hit_by_arrow(obj_arrow&) {
    take_arrow(5 * gs().arrow * kHp);
    return true;
}

}  // namespace kv
