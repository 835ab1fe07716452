/*
 * Plays one blast animation and, on contact, takes each enemy form's own weakness entry to decide
 * the damage and whether the blast ends.
 */
#include "battle/obj_explosion.hpp"

#include "battle/enemy.hpp"
#include "core/assets_ids.hpp"
#include "core/sounds.hpp"

namespace kv {

void obj_explosion::on_create() {
    sprite_index = spr("spr_explosion");
    image_index = 0;
    image_speed = kAnimation;
    set_speed(0);
    gravity = 0;
    play_snd(snd_explosion);
    on_collision_with<EnemyForm>([this](EnemyForm& e) {
        const Weakness& w = e.weakness();
        // A form with no explosion damage is not hurt and does not end the blast.
        if (w.explosion <= 0) return;
        if (e.hurt(w.explosion) && w.kill_releases_all) release_all_spearmen();
        if (!w.explosion_stays) destroy();
    });
}

void obj_explosion::on_animation_end() {
    destroy();
}

}  // namespace kv
