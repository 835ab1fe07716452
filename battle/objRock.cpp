#include "battle/objRock.hpp"

#include "battle/enemy.hpp"
#include "battle/objTower.hpp"
#include "battle/obj_explosion.hpp"
#include "core/assets_ids.hpp"
#include "engine/core/game.hpp"

namespace kv {

void objRock::on_create() {
    eng::Game& g = game();
    sprite_index = spr("spr_rock");
    image_speed = 0;
    gravity = kGravity;
    gravity_direction = 270;
    set_timer(0, kLifeFrames);
    on_collision_with<EnemyForm>([this](EnemyForm& e) {
        if (e.weakness().rock) hit(e);
    });
    const objTower* tower = g.first<objTower>();
    bool skeleton = false;
    eng::Instance* t = tower ? tower->target(&skeleton) : nullptr;
    if (!t) return;
    double tx = t->x, ty = t->y;
    // The direction is set once; the rock does not steer.
    if (tx <= kLongThrowX)
        move_towards_point(tx - 10, ty - 40, kShortSpeed);
    else if (skeleton)
        move_towards_point(tx - 10, ty - tx / 9, kLongSpeed);
    else
        move_towards_point(tx, ty - tx / 10, kLongSpeed);
}

void objRock::on_timer(int k) {
    if (k != 0) return;
    if (tower_level() < 4)
        destroy();
    else
        game().change<obj_explosion>(this);
}

void objRock::hit(EnemyForm& e) {
    eng::Game& g = game();
    if (tower_level() == 4) {
        // The explosive rock does no harm itself: the one nearest the enemy bursts.
        if (objRock* r = g.nearest<objRock>(e.x, e.y)) g.change<obj_explosion>(r);
        return;
    }
    bool releases = e.weakness().kill_releases_all;
    if (e.hurt(kDamage) && releases) release_all_spearmen();
    // Any hit takes every rock off the field, this one and all others in flight.
    for (objRock* r : g.all<objRock>()) r->destroy();
}

}  // namespace kv
