/*
 * Turns the village's tower level into reach, pace and picture, then checks for a target on a
 * repeating timer and throws an objRock when there is one. The new rock calls target() again to
 * aim itself, so target() must give the same answer twice and change nothing.
 */
#include "battle/objTower.hpp"

#include <algorithm>

#include "battle/en_arch.hpp"
#include "battle/en_spearman.hpp"
#include "battle/monster1.hpp"
#include "battle/objRock.hpp"
#include "battle/skeleton.hpp"
#include "core/assets_ids.hpp"
#include "core/game_state.hpp"
#include "engine/core/game.hpp"

namespace kv {

namespace {
struct Strength {
    int range, speed, frame;
};
// By level 1 to 4: the reach grows at 2, the pace doubles at 3; at 4 the rocks explode.
constexpr Strength kStrength[4] = {{250, 30, 0}, {450, 30, 1}, {450, 15, 2}, {450, 15, 2}};

template <class T>
eng::Instance* first_in_reach(const eng::Game& g, int range) {
    // Reach is a plain x limit on the field, not a distance from the tower: at range 250 a walker
    // at 249 counts, one at 250 does not.
    T* t = g.first<T>();
    return t && t->x < range ? t : nullptr;
}
}  // namespace

int tower_level() {
    return std::clamp(gs().TowerLevel, 1, 4);
}

void objTower::on_create() {
    // The clamp in tower_level() keeps this index within 0 to 3.
    const Strength& s = kStrength[tower_level() - 1];
    sprite_index = spr("spr_tower");
    image_speed = 0;
    image_index = s.frame;
    TowerRange = s.range;
    TowerSpeed = s.speed;
    set_timer(0, kFirstCheck);
}

eng::Instance* objTower::target(bool* skeleton) const {
    const eng::Game& g = game();
    // Only each kind's first instance is looked at, not the nearest one.
    eng::Instance* t = first_in_reach<obj_skeleton_walking>(g, TowerRange);
    if (skeleton) *skeleton = t != nullptr;
    if (!t) t = first_in_reach<obj_en_arch_walking>(g, TowerRange);
    if (!t) t = first_in_reach<obj_monster1_walking>(g, TowerRange);
    if (!t) t = first_in_reach<obj_en_spearman_walking>(g, TowerRange);
    return t;
}

void objTower::on_timer(int k) {
    if (k != 0) return;
    // Armed before the look for a target, so an empty field does not end the checks.
    set_timer(0, TowerSpeed);
    if (target()) game().create<objRock>(x, y - kThrowHeight);
}

}  // namespace kv
