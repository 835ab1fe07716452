#include "battle/king_en_arch.hpp"

#include "battle/skeleton.hpp"
#include "core/assets_ids.hpp"
#include "core/game_state.hpp"
#include "core/sounds.hpp"

namespace kv {

namespace {
const DeathRule kKingDeath{"spr_en_arch_dealth", 200, 2, -1, 0, -1, 0};

void king_bar(const EnemyForm& k) {
    eng::draw_set_alpha(1);
    eng::draw_set_colour(eng::c_red);
    eng::draw_rectangle(k.x - 20, k.y - 135, k.x + k.hp / 2.0 / kHp - 20, k.y - 125, false);
    eng::draw_set_colour(eng::c_white);
}
}  // namespace

void king_look(eng::Instance& king) {
    king.image_xscale = king.image_yscale = 2;
    king.image_blend = eng::c_yellow;
}

void obj_king_en_arch_walking::on_create() {
    if (x > kGoneX) {
        destroy();
        gs().en_left -= 1;
        return;
    }
    sprite_index = spr("spr_en_arch_walking");
    image_speed = 0.2;
    king_look(*this);
    hp = kFullHp;
}

void obj_king_en_arch_walking::on_begin_step() {
    if (arrow_killed) game().change<obj_king_en_arch_dealth>(this);
}

void obj_king_en_arch_walking::on_draw() {
    draw_self();
    king_bar(*this);
}

bool obj_king_en_arch_walking::hit_by_arrow(obj_arrow&) {
    take_arrow(5 * gs().arrow * kHp);
    play_snd(snd_archer_hit);
    return true;
}

void obj_king_en_archattack::on_create() {
    sprite_index = spr("spr_en_arch_attack");
    image_speed = 0.2;
    king_look(*this);
}

void obj_king_en_archattack::on_begin_step() {
    if (arrow_killed) game().change<obj_king_en_arch_dealth>(this);
}

void obj_king_en_archattack::on_draw() {
    draw_self();
    king_bar(*this);
}

bool obj_king_en_archattack::hit_by_arrow(obj_arrow&) {
    // Standing to shoot, he takes twice the damage.
    take_arrow(10 * gs().arrow * kHp);
    play_snd(snd_archer_hit);
    return true;
}

void obj_king_en_arch_dealth::on_create() {
    EnemyDeath::on_create();
    king_look(*this);
}

const DeathRule& obj_king_en_arch_dealth::death() const {
    return kKingDeath;
}

void obj_king_en_arch_dealth::counted() {
    static constexpr double kRise[5][2] = {{0, 0}, {50, 0}, {25, -25}, {0, -50}, {50, -50}};
    for (const auto& d : kRise) game().create<obj_skeleton_create>(x + d[0], y + d[1]);
}

}  // namespace kv
