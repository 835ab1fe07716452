/*
 * Moves the King between a walking and a shooting form, each made by change() at the same point
 * and then given the old form's hit points. That assignment must follow every change, since both
 * on_create methods set the full number. Arrows wear him down in either form, and his death form
 * leaves five skeletons behind once he is counted.
 */
#include "battle/king_en_arch.hpp"

#include "battle/obj_en_arraw.hpp"
#include "battle/skeleton.hpp"
#include "core/assets_ids.hpp"
#include "core/game_state.hpp"
#include "core/sounds.hpp"

namespace kv {

namespace {
const DeathRule kKingDeath{"spr_en_arch_dealth", 200, 2, -1, 0, -1, 0};
// Rock and explosion keep their defaults, so of the three only fire hurts him.
const Weakness kKingWeakness{.fire = 10};

void look_of_a_king(eng::Instance& king) {
    king.image_xscale = king.image_yscale = 2;
    king.image_blend = eng::c_yellow;
}
}  // namespace

void KingArcherForm::king_look() {
    look_of_a_king(*this);
}

void KingArcherForm::on_draw() {
    draw_self();
    eng::draw_set_alpha(1);
    eng::draw_set_colour(eng::c_red);
    // Half a pixel per hit point, a quarter of the scale in draw_health_bar(): 2000 hundredths are
    // 20 hit points and 10 pixels.
    eng::draw_rectangle(x - 20, y - 135, x + hp / 2.0 / kHp - 20, y - 125, false);
    eng::draw_set_colour(eng::c_white);
}

const Weakness& KingArcherForm::weakness() const {
    return kKingWeakness;
}

void KingArcherForm::die() {
    game().change<obj_king_en_arch_dealth>(this);
}

bool KingArcherForm::king_hit(int arrows_worth) {
    // At arrow level 3 a walking King loses 1 * 5 * 3 * 100 = 1500, a shooting one 3000.
    take_arrow(arrows_worth * 5 * gs().arrow * kHp);
    play_snd(snd_archer_hit);
    return true;
}

void obj_king_en_arch_walking::on_create() {
    // Looked at on creation alone, so a King who walks past the line goes when he next returns
    // from shooting. He leaves the count without a death form, score or victory sound.
    if (x > kGoneX) {
        destroy();
        gs().en_left -= 1;
        return;
    }
    sprite_index = spr("spr_en_arch_walking");
    image_speed = 0.2;
    king_look();
    hp = kFullHp;
    set_timer(0, game().random().whole(kShotMin, kShotMax));
    if (gs().kingarcher == 0)
        set_hspeed(1);
    else
        move_towards_point(kHoldX, kHoldY, 1);
}

void obj_king_en_arch_walking::on_timer(int k) {
    // A fallen hero is not shot at: the King walks on.
    if (k != 0 || gs().hero_health <= 0) return;
    game().change<obj_king_en_archattack>(this)->hp = hp;
}

bool obj_king_en_arch_walking::hit_by_arrow(obj_arrow&) {
    return king_hit(1);
}

void obj_king_en_archattack::on_create() {
    sprite_index = spr("spr_en_arch_attack");
    image_index = 0;
    image_speed = 0.2;
    king_look();
    hp = obj_king_en_arch_walking::kFullHp;
}

void obj_king_en_archattack::on_animation_end() {
    loose_enemy_arrow(*this, kHeldFrame, -50, -93, kWalkAgainFrames);
}

void obj_king_en_archattack::on_timer(int k) {
    if (k != 0) return;
    // The new walking form looks at x 670 and kingarcher afresh.
    game().change<obj_king_en_arch_walking>(this)->hp = hp;
}

bool obj_king_en_archattack::hit_by_arrow(obj_arrow&) {
    // Standing to shoot, he takes twice the damage.
    return king_hit(2);
}

void obj_king_en_arch_dealth::on_create() {
    EnemyDeath::on_create();
    look_of_a_king(*this);
}

const DeathRule& obj_king_en_arch_dealth::death() const {
    return kKingDeath;
}

void obj_king_en_arch_dealth::counted() {
    static constexpr double kRise[5][2] = {{0, 0}, {50, 0}, {25, -25}, {0, -50}, {50, -50}};
    // Offsets from where he fell: at (400, 300) the third skeleton stands at (425, 275).
    for (const auto& d : kRise) game().create<obj_skeleton_create>(x + d[0], y + d[1]);
}

}  // namespace kv
