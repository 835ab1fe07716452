#include "battle/en_arch.hpp"

#include "battle/battle_common.hpp"
#include "core/assets_ids.hpp"
#include "core/game_state.hpp"
#include "core/sounds.hpp"

namespace kv {

namespace {
const DeathRule kArcherDeath{"spr_en_arch_dealth", 20, 2, -1, 0, -1, 0};

void archer_dies(EnemyForm& a, bool release) {
    a.game().change<obj_en_arch_dealth>(&a);
    if (release) release_nearest_spearman(a);
}
}  // namespace

int obj_en_arch_walking::full_hp() {
    return (8 + village_v()) * kHp;
}

void obj_en_arch_walking::on_create() {
    sprite_index = spr("spr_en_arch_walking");
    image_speed = 0.2;
    hp = full_hp();
}

void obj_en_arch_walking::on_begin_step() {
    if (arrow_killed) archer_dies(*this, true);
}

void obj_en_arch_walking::on_draw() {
    draw_self();
    draw_health_bar(-10, -70, -65);
}

bool obj_en_arch_walking::hit_by_arrow(obj_arrow&) {
    take_arrow(5 * gs().arrow * kHp);
    play_snd(snd_archer_hit);
    return true;
}

void obj_en_arch_attack::on_create() {
    sprite_index = spr("spr_en_arch_attack");
    image_speed = 0.2;
}

void obj_en_arch_attack::on_begin_step() {
    if (arrow_killed) archer_dies(*this, false);
}

void obj_en_arch_attack::on_draw() {
    draw_self();
    draw_health_bar(-10, -70, -65);
}

bool obj_en_arch_attack::hit_by_arrow(obj_arrow&) {
    arrow_killed = true;
    play_snd(snd_archer_hit);
    return true;
}

void obj_en_arch_atSoldier::on_create() {
    sprite_index = spr("spr_en_arch_atSoldier");
    image_speed = 0.2;
}

const DeathRule& obj_en_arch_dealth::death() const {
    return kArcherDeath;
}

}  // namespace kv
