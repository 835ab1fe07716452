/*
 * Plays one archer through separate objects that replace each other at the same point. The walker
 * gives way to a shooting form when its shot timer runs out, or to a melee form after its strike
 * countdown, and both lead back to a new walker. The hit points follow at a begin step, one frame
 * after the new form was made, so for that frame both forms exist. Killing the walking or the
 * shooting form ends in the dying form.
 */
#include "battle/en_arch.hpp"

#include "battle/battle_common.hpp"
#include "battle/obj_en_arraw.hpp"
#include "battle/obj_wall.hpp"
#include "core/assets_ids.hpp"
#include "core/game_state.hpp"
#include "core/sounds.hpp"

namespace kv {

namespace {
const WalkerRule kArcher{
    .hp = 8, .escape_population = 10, .escape_sound = snd_scream, .bar_top = -70, .bar_bottom = -65};

// Both sound counts are 0, so the -1 entries are not played.
const DeathRule kArcherDeath{"spr_en_arch_dealth", 20, 2, -1, 0, -1, 0};

const Weakness kArcherWeakness{.rock = true, .explosion = 40, .fire = 7, .kill_releases_all = true};
}  // namespace

// ---- walking

void obj_en_arch_walking::on_create() {
    sprite_index = spr("spr_en_arch_walking");
    EnemyWalker::on_create();
    if (x > kShootFromX) set_timer(kTimerShot, game().random().whole(kShotMin, kShotMax));
}

const WalkerRule& obj_en_arch_walking::rule() const {
    return kArcher;
}

const Weakness& obj_en_arch_walking::weakness() const {
    return kArcherWeakness;
}

void obj_en_arch_walking::on_timer(int k) {
    if (k != kTimerShot) {
        EnemyWalker::on_timer(k);
        return;
    }
    // A fallen hero is not shot at: the archer walks on.
    if (gs().hero_health <= 0) return;
    hand_over_next_frame(*game().create<obj_en_arch_attack>(x, y));
}

void obj_en_arch_walking::begin_strike() {
    hand_over_next_frame(*game().create<obj_en_arch_atSoldier>(x, y));
}

void obj_en_arch_walking::stopped_by_spearman() {
    // A shot timer still running could otherwise swap him for the shooting form during the strike
    // countdown.
    set_timer(kTimerShot, 0);
}

bool obj_en_arch_walking::hit_by_arrow(obj_arrow& arrow) {
    play_snd(snd_archer_hit);
    return EnemyWalker::hit_by_arrow(arrow);
}

// ---- shooting

void obj_en_arch_attack::on_create() {
    sprite_index = spr("spr_en_arch_attack");
    image_index = 0;
    image_speed = 0.2;
    // A full value for the first frame, for example (8 + 3) * 100 = 1100 with a village factor of
    // 3; the walker's remaining hit points then overwrite it.
    hp = (kArcher.hp + village_v()) * kHp;
}

void obj_en_arch_attack::on_animation_end() {
    loose_enemy_arrow(*this, kHeldFrame, -40, -50, kWalkAgainFrames);
}

void obj_en_arch_attack::on_timer(int k) {
    if (k == 0) hand_over_next_frame(*game().create<obj_en_arch_walking>(x, y));
}

void obj_en_arch_attack::on_draw() {
    draw_self();
    draw_health_bar(-10, kArcher.bar_top, kArcher.bar_bottom);
}

bool obj_en_arch_attack::hit_by_arrow(obj_arrow&) {
    // The hit points stay as they are; the flag alone makes the next begin step call
    // arrow_death().
    arrow_killed = true;
    play_snd(snd_archer_hit);
    return true;
}

const Weakness& obj_en_arch_attack::weakness() const {
    return kArcherWeakness;
}

void obj_en_arch_attack::die() {
    game().change<obj_en_arch_dealth>(this);
}

// ---- melee

void obj_en_arch_atSoldier::on_create() {
    sprite_index = spr("spr_en_arch_atSoldier");
    image_index = 0;
    image_speed = 0.2;
    walker_ = 0;
    play_snd(snd_bow);
}

void obj_en_arch_atSoldier::on_animation_end() {
    image_index = image_number() - 1;
    image_speed = 0;
    walker_ = game().create<obj_en_arch_walking>(x, y)->id();
}

void obj_en_arch_atSoldier::on_begin_step() {
    // Zero until the animation has ended. EnemyForm's own begin step is not run here, so heir_ and
    // arrow_killed play no part in this form.
    if (walker_ == 0) return;
    // The wall when it is nearer than every fighting spearman, else the nearest fighting one; never a
    // standing spearman, and with neither it strikes nothing.
    obj_wall* w = game().first<obj_wall>();
    // With no fighting spearman the distance is infinite and the wall is struck; at equal
    // distances the spearman is.
    if (w && distance_to_object(*w) < distance_to_fighting_spearman(*this))
        w->hp -= 1;
    else
        kill_nearest_fighting_spearman(*this);
    if (auto* next = dynamic_cast<EnemyForm*>(game().find(walker_))) next->hp = hp;
    walker_ = 0;
    destroy();
}

const DeathRule& obj_en_arch_dealth::death() const {
    return kArcherDeath;
}

}  // namespace kv
