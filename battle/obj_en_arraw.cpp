/*
 * Flies an enemy arrow to the left in an arc and settles what it meets: it may stick in the
 * fortress or wound the hero in either of his poses. An arrow that meets nothing is removed past
 * the left edge.
 */
#include "battle/obj_en_arraw.hpp"

#include "battle/battle_common.hpp"
#include "battle/hero.hpp"
#include "battle/obj_fortress.hpp"
#include "core/assets_ids.hpp"
#include "core/game_state.hpp"
#include "core/sounds.hpp"
#include "engine/core/game.hpp"

namespace kv {

namespace {
void hit_hero(obj_en_arraw& a) {
    // The ghost of a colony cannot be hurt.
    if (!in_main_village() || !a.alive()) return;
    GameState& s = gs();
    play_snd(snd_hit);
    // Only a shield of exactly 100 softens the hit: 100 health then lasts 34 arrows instead of 20.
    s.hero_health -= s.shield == 100 ? 3 : 5;
    a.destroy();
}
}  // namespace

void obj_en_arraw::on_create() {
    sprite_index = spr("spr_en_arraw");
    image_index = 0;
    image_speed = 0;
    set_hspeed(-5);
    // Negative is upwards; on_step adds 0.1 a step, so the climb ends after about 40 steps.
    set_vspeed(-4);
    stuck = false;
    on_collision_with<obj_fortress>([this](obj_fortress&) {
        set_timer(0, kStuckFrames);
        // Contact can repeat on later frames; stuck keeps the sound from playing again.
        if (y > kStickY && !stuck) {
            stuck = true;
            play_snd(snd_arrow_stuck);
            image_index = 1;
            set_hspeed(0);
        }
    });
    on_collision_with<obj_archer>([this](obj_archer&) { hit_hero(*this); });
    on_collision_with<obj_arch_shoot>([this](obj_arch_shoot&) { hit_hero(*this); });
}

void obj_en_arraw::on_step() {
    // A motionless arrow keeps its last angle.
    if (speed() > 0) image_angle = direction();
    if (x < -5) {
        destroy();
        return;
    }
    if (y > kGroundY)
        set_vspeed(0);
    else
        set_vspeed(vspeed() + 0.1);
}

void obj_en_arraw::on_timer(int k) {
    if (k == 0) destroy();
}

void loose_enemy_arrow(eng::Instance& shooter, int held_frame, double dx, double dy, int walk_again_frames) {
    shooter.image_index = held_frame;
    shooter.image_speed = 0;
    shooter.game().create<obj_en_arraw>(shooter.x + dx, shooter.y + dy);
    play_snd(snd_bow);
    shooter.set_timer(0, walk_again_frames);
}

}  // namespace kv
