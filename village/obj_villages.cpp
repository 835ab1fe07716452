#include "village/obj_villages.hpp"

#include <string>

#include "core/assets_ids.hpp"
#include "core/game_state.hpp"
#include "core/obj_get_village_info.hpp"
#include "core/obj_q.hpp"
#include "core/sounds.hpp"
#include "engine/core/game.hpp"
#include "rivals/obj_check_attacks.hpp"
#include "village/obj_chest.hpp"
#include "village/obj_go_to_village.hpp"
#include "village/obj_txt.hpp"

namespace kv {

namespace {

constexpr int kMostVillages = 4;

// The blink timer of each village is the village's number; nothing else uses timers 1 to 4 here.
int current_blink_timer() {
    int n = village_number();
    return n >= 1 && n <= kMostVillages ? n : 1;
}

}  // namespace

std::string village_text(int number) {
    return number <= 1 ? std::string() : std::to_string(number);
}

void obj_villages::on_create() {
    if (gs().villages < 2) {
        destroy();
        return;
    }
    set_timer(current_blink_timer(), 1);
    // The level lock and the picture.
    MainPageButton::on_create();
    if (!alive()) return;
    image_index = 2 * (current_blink_timer() - 1);
}

void obj_villages::on_timer(int k) {
    if (k < 1 || k > kMostVillages) return;
    int first = 2 * k - 2;
    image_index = int(image_index) == first ? first + 1 : first;
    set_timer(current_blink_timer(), kBlinkFrames);
}

void obj_villages::on_release() {
    if (gs().question_exist != 0) return;
    play_snd(snd_click);
    eng::Game& g = game();
    if (g.exists<obj_v1>()) {
        remove_every<VillageEntry>();
        return;
    }
    int n = gs().villages;
    if (n >= 1) g.create<obj_v1>(x, y);
    if (n >= 2) g.create<obj_v2>(x, y);
    if (n >= 3) g.create<obj_v3>(x, y);
    if (n >= 4) g.create<obj_v4>(x, y);
}

void VillageEntry::on_create() {
    sprite_index = spr("spr_v" + std::to_string(number_));
    image_speed = 0;
    image_index = village_number() == number_ ? 1 : 0;
    set_hspeed(kSpeedPerNumber * number_);
    set_timer(0, kSlideFrames);
}

void VillageEntry::on_timer(int k) {
    if (k == 0) set_speed(0);
}

void VillageEntry::on_release() {
    if (gs().question_exist == 0) choose();
}

void VillageEntry::choose() {
    eng::Game& g = game();
    GameState& s = gs();
    play_snd(snd_click);
    image_index = 1;
    s.village = village_text(number_);
    g.create<obj_get_village_info>(0, 0);
    if (obj_go_to_village* b = g.first<obj_go_to_village>()) {
        if (number_ == 2 || number_ == 4) b->image_index = 0;
        if (number_ == 3) b->image_speed = 0;
    }
    if (number_ >= 3 && s.lvl == -1) s.lvl = 0;
    // The old village's pending defence goes, its battle id too: a battle fought before the new march
    // list arrives must not report itself as that defence.
    s.AttackingArmy = 0;
    s.AttackingName.clear();
    s.BattleID = 0;
    // Today's chest was offered for the old village; an unopened one goes with it.
    for (obj_chest* c : g.all<obj_chest>())
        if (c->clicked == 0) c->destroy();
    remove_every<obj_txt>();
    g.create<obj_txt>(obj_txt::kX, obj_txt::kY);
    remove_every<obj_check_attacks>();
    for (VillageEntry* e : g.all<VillageEntry>())
        if (e != this) e->destroy();
    destroy();
}

}  // namespace kv
