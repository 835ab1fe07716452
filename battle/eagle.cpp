/*
 * Flies an eagle toward a fixed point until its drop timer puts a walking skeleton and a departing
 * eagle in its place. An arrow before that turns the same object into the falling skeleton and
 * creates a separate dying eagle at the spot. From then on the timers run in order: the fall lasts
 * 15 frames, the lying 15 more, and then the object is removed and counted.
 */
#include "battle/eagle.hpp"

#include "battle/enemy.hpp"
#include "battle/skeleton.hpp"
#include "core/assets_ids.hpp"
#include "core/game_state.hpp"
#include "core/sounds.hpp"

namespace kv {

void obj_eagle::on_create() {
    sprite_index = spr("spr_eagle");
    image_speed = 0.2;
    falling = 0;
    move_towards_point(kTowardX, kTowardY, kSpeed);
    // The random share is cut to whole frames: a draw of 42.7 gives 70 + 42 = 112.
    set_timer(kTimerDrop, kDropMin + int(game().random().real(kDropSpread)));
}

void obj_eagle::on_timer(int k) {
    eng::Game& g = game();
    switch (k) {
        case kTimerDrop:
            g.create<obj_skeleton_walking>(x, y);
            g.create<obj_eagle_leave>(x, y);
            destroy();
            break;
        case kTimerFall:
            // The dying eagle already paid 10 when it was created, so a carrier shot down brings
            // 20 in all.
            gs().military_points += kPoints;
            image_index = kLyingFrame;
            set_speed(0);
            for (int i = 0; i < 3; ++i) play_snd(snd_bones);
            set_timer(kTimerCount, kLieFrames);
            break;
        case kTimerCount:
            destroy();
            count_enemy_gone();
            break;
        default:
            break;
    }
}

bool obj_eagle::hit_by_arrow(obj_arrow&) {
    // Once it falls it is only the Skeleton it carried: a second arrow neither makes another dying eagle
    // nor pays again.
    if (falling != 0) return false;
    falling = 1;
    game().create<obj_eagle_dealth>(x, y);
    // Stops the drop; left running, it could come due during the fall and create a walking
    // skeleton as well.
    set_timer(kTimerDrop, 0);
    sprite_index = spr("spr_skeleton_dealth");
    image_index = kFallingFrame;
    image_speed = 0;
    set_vspeed(kFallSpeed);
    set_timer(kTimerFall, kFallFrames);
    return true;
}

void obj_eagle_leave::on_create() {
    sprite_index = spr("spr_eagle");
    image_speed = 0.2;
    move_towards_point(kTowardX, game().random().real(game().room_height()), kSpeed);
}

void obj_eagle_leave::on_step() {
    eng::Game& g = game();
    // Never counted: it only flies away.
    if (x < 0 || y < 0 || x > g.room_width() || y > g.room_height()) destroy();
}

bool obj_eagle_leave::hit_by_arrow(obj_arrow&) {
    game().create<obj_eagle_dealth>(x, y);
    destroy();
    return true;
}

void obj_eagle_dealth::on_create() {
    sprite_index = spr("spr_eagle_dealth");
    image_index = 0;
    image_speed = 0.5;
    gs().military_points += obj_eagle::kPoints;
}

void obj_eagle_dealth::on_animation_end() {
    image_index = kHeldFrame;
    image_speed = 0;
    set_timer(0, kRemoveFrames);
}

void obj_eagle_dealth::on_timer(int k) {
    if (k == 0) destroy();
}

}  // namespace kv
