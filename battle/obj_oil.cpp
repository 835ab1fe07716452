#include "battle/obj_oil.hpp"

#include "battle/enemy.hpp"
#include "battle/obj_arrow.hpp"
#include "battle/obj_back_from_battle.hpp"
#include "core/assets_ids.hpp"
#include "core/game_state.hpp"
#include "core/sounds.hpp"
#include "engine/core/game.hpp"

namespace kv {

void obj_oil::on_create() {
    sprite_index = spr("spr_oil");
    image_speed = 0;
    change = 1;
    // From the first puddle on there is no way back out of the battle.
    for (auto* b : game().all<obj_back_from_battle>()) b->destroy();
    on_collision_with<obj_oil_fire>([this](obj_oil_fire&) {
        if (change != 1) return;
        change = 0;
        set_timer(0, kCatchFrames);
    });
}

void obj_oil::on_timer(int k) {
    if (k == 0) ignite();
}

void obj_oil::ignite() {
    game().change<obj_oil_fire>(this);
}

bool obj_oil::hit_by_arrow(obj_arrow&) {
    if (gs().arrow != 2) return false;
    ignite();
    remove_all_hero_arrows();
    return true;
}

void obj_oil_fire::on_create() {
    sprite_index = spr("spr_oil_fire");
    image_index = 0;
    image_speed = kAnimation;
    endfire = 0;
    play_snd(snd_fire);
    // A fire kill frees no spearman; only an enemy spearman's death form frees one itself.
    on_collision_with<EnemyForm>([](EnemyForm& e) {
        if (int burn = e.weakness().fire; burn > 0) e.hurt(burn);
    });
}

void obj_oil_fire::on_animation_end() {
    if (endfire < kSoundLoops) play_snd(snd_fire);
    if (endfire < kLastLoop)
        endfire += 1;
    else
        destroy();
}

}  // namespace kv
