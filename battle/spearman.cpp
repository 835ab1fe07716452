#include "battle/spearman.hpp"

#include <limits>

#include "battle/en_arch.hpp"
#include "battle/en_spearman.hpp"
#include "battle/monster1.hpp"
#include "battle/obj_fortress.hpp"
#include "battle/skeleton.hpp"
#include "core/assets_ids.hpp"
#include "core/game_state.hpp"
#include "core/sounds.hpp"
#include "engine/core/game.hpp"

namespace kv {

namespace {
// A spearman's blow: one hit point, or the end of a walker that has none left.
void blow(EnemyWalker& w) {
    if (w.hp > 0) {
        w.hp -= kHp;
        return;
    }
    w.kill();
    release_all_spearmen();
}
}  // namespace

void obj_spearman_walking::on_create() {
    sprite_index = spr("spr_spearman_walking");
    image_speed = 0;
}

void obj_spearman_walking::roused_by(const eng::Instance& walker) {
    eng::Game& g = walker.game();
    // The fortress knows how far out its spearmen stand: a walker beyond them touches none.
    if (const obj_fortress* f = g.first<obj_fortress>();
        f && f->spearmen_frame == g.frame() && walker.bbox().x >= f->spearmen_right)
        return;
    // Only the walking forms rouse him; striking, shooting and rising ones do not. Each one roused is
    // gone from the standing ones, so the next look finds the next.
    while (obj_spearman_walking* m = g.place_meeting<obj_spearman_walking>(walker, walker.x, walker.y))
        g.change<obj_spearman_attack>(m);
}

bool obj_spearman_walking::hit_by_arrow(obj_arrow&) {
    game().change<obj_spearman_dealth>(this);
    return true;
}

void obj_spearman_attack::on_create() {
    sprite_index = spr("spr_spearman_attack");
    image_index = 0;
    image_speed = kPaces[size_t(game().random().whole(0, int(kPaces.size()) - 1))];
    finish = 0;
}

void obj_spearman_attack::on_step() {
    if (finish == 1) game().change<obj_spearman_walking>(this);
}

void obj_spearman_attack::on_animation_end() {
    strike();
}

void obj_spearman_attack::strike() {
    eng::Game& g = game();
    // The nearest walker of each of three kinds; every one of them no farther (by outline) than the
    // others is struck, so a tie strikes them all. Wherever they are: a spearman has no reach limit.
    EnemyWalker* nearest[3] = {g.nearest<obj_monster1_walking>(x, y), g.nearest<obj_en_arch_walking>(x, y),
                               g.nearest<obj_skeleton_walking>(x, y)};
    double far = std::numeric_limits<double>::infinity();
    double d[3];
    for (int i = 0; i < 3; ++i) d[i] = nearest[i] ? distance_to_object(*nearest[i]) : far;
    double least = std::min({d[0], d[1], d[2]});
    for (int i = 0; i < 3; ++i)
        if (nearest[i] && d[i] <= least && nearest[i]->alive()) blow(*nearest[i]);
    if (auto* es = g.nearest<obj_en_spearman_walking>(x, y)) blow(*es);
}

void obj_spearman_dealth::on_create() {
    sprite_index = spr("spr_spearman_dealth");
    gs().military_points -= 1;
    set_timer(0, kRemoveFrames);
    image_speed = 0.2;
    play_snd(snd_spearman_death);
}

void obj_spearman_dealth::on_animation_end() {
    // He stays on the ground; the village has one soldier fewer from now on.
    image_index = kHeldFrame;
    image_speed = 0;
    gs().recruit_spearman -= 1;
}

void obj_spearman_dealth::on_timer(int k) {
    if (k == 0) destroy();
}

}  // namespace kv
