/*
 * Gives the shared enemy classes the Skeleton's numbers and sprites, and adds a rising form of its
 * own. That form plays its rise, creates an obj_en_arraw, stands for kStandFrames and then changes
 * into the walking one, unless it dies first and becomes obj_skeleton_dealth.
 */
#include "battle/skeleton.hpp"

#include "battle/battle_common.hpp"
#include "battle/obj_en_arraw.hpp"
#include "core/assets_ids.hpp"
#include "core/game_state.hpp"
#include "core/sounds.hpp"

namespace kv {

namespace {
const WalkerRule kSkeleton{.hp = 3,
                           .speed = 0.6,
                           .exit_speed = 0.6,
                           .start_delay = true,
                           .animation = 0.12,
                           .scream = snd_villagers_scream};

const DeathRule kSkeletonDeath{"spr_skeleton_dealth", 10, 3, -1, 0, snd_bones, 3};

// With explosion_stays set, a blast that touches a walking Skeleton is not ended by it.
const Weakness kWalking{
    .rock = true, .explosion = 20, .explosion_stays = true, .fire = 7, .kill_releases_all = true};
const Weakness kStriking{.rock = true, .explosion = 20, .fire = 7, .kill_releases_all = true};
const Weakness kRising{.fire = 7};
}  // namespace

void obj_skeleton_walking::on_create() {
    sprite_index = spr("spr_skeleton_walking");
    image_index = 0;
    EnemyWalker::on_create();
}

const WalkerRule& obj_skeleton_walking::rule() const {
    return kSkeleton;
}

const Weakness& obj_skeleton_walking::weakness() const {
    return kWalking;
}

void obj_skeleton_walking::on_animation_end() {
    image_index = kWalkLoopFrame;
}

void obj_skeleton_attack::on_create() {
    sprite_index = spr("spr_skeleton_attack");
    EnemyStrike::on_create();
}

const Weakness& obj_skeleton_attack::weakness() const {
    return kStriking;
}

const DeathRule& obj_skeleton_dealth::death() const {
    return kSkeletonDeath;
}

// ---- rising

void obj_skeleton_create::on_create() {
    sprite_index = spr("spr_skeleton_create");
    image_index = 0;
    image_speed = 0.2;
    // Hit points grow with village_v(): at 0 it holds 3 times kHp, at 2 it holds 5 times.
    hp = (kSkeleton.hp + village_v()) * kHp;
}

void obj_skeleton_create::die() {
    game().change<obj_skeleton_dealth>(this);
}

void obj_skeleton_create::on_animation_end() {
    game().create<obj_en_arraw>(x - 20, y - 50);
    image_index = kStandFrame;
    // Stopping the animation keeps its end from coming again, so one rise creates one
    // obj_en_arraw.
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
    // A plain arrow (1) passes 5 times kHp and a fire arrow (2) 10 times, both above the 3 times
    // held when village_v() is 0.
    take_arrow(5 * gs().arrow * kHp);
    return true;
}

const Weakness& obj_skeleton_create::weakness() const {
    return kRising;
}

}  // namespace kv
