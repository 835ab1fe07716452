/*
 * Applies the main page's level and village rules when the button is created, and on a tap
 * prepares the map room and goes there. The two halves meet in image_index: on_create sets the
 * locked frame, and on_release ignores a tap unless the frame is 0. An empty village name stands
 * for the main village.
 */
#include "map/obj_go_to_map.hpp"

#include "core/dialog_kinds.hpp"
#include "core/game_state.hpp"
#include "core/obj_q.hpp"
#include "core/sounds.hpp"
#include "core/village_sync.hpp"
#include "engine/core/game.hpp"
#include "map/obj_get_new_village.hpp"
#include "map/rmtest.hpp"
#include "rivals/obj_check_attacks.hpp"
#include "village/obj_training.hpp"

namespace kv {

// With villages at 2 the main village fails (2 < 2) and village "2" passes (2 < 3). Names other
// than these get false, so no colony is offered from them.
bool is_newest_village(const std::string& village, int villages) {
    if (village.empty()) return villages < 2;
    if (village == "2") return villages < 3;
    if (village == "3") return villages < 4;
    return false;
}

void obj_go_to_map::on_create() {
    // Removes itself below level 2 in the main village; the other rules run all the same.
    MainPageButton::on_create();
    eng::Game& g = game();
    GameState& s = gs();
    if (s.FreeVillage > 0) {
        if (eng::Dialogs* d = g.services().dialogs) d->show_message(kFreeVillageText);
    }
    if (s.village.empty()) {
        if (s.lvl < kMapLevel)
            image_index = kLockedFrame;
        else if (s.villages < 1 && !g.exists<obj_get_new_village>())
            g.create<obj_get_new_village>(x, y);
        if (s.lvl == kHintLevel && !g.exists<obj_training>()) g.create<obj_training>(x + kHintDx, y);
    }
    if ((s.lvl >= kMapLevel || s.villages > 1) && !g.exists<obj_check_attacks>())
        g.create<obj_check_attacks>(x, y);
    if (s.lvl >= kColonyLevel && s.FreeVillage == 0 && is_newest_village(s.village, s.villages) &&
        !g.exists<obj_q>()) {
        // The kind is set only with the dialog, so a dialog already open keeps its own.
        s.q = kind::newvillage;
        g.create<obj_q>(g.room_width() / 2.0, g.room_height() / 2.0 - kDialogAbove);
    }
}

void obj_go_to_map::on_timer(int k) {
    if (k != 0) return;
    // The old ones go before the new one is made; the other way round the loop would destroy that
    // one too.
    for (auto* c : game().all<obj_check_attacks>()) c->destroy();
    game().create<obj_check_attacks>(x, y);
}

void obj_go_to_map::on_release() {
    const GameState& s = gs();
    if (s.question_exist != 0 || int(image_index) != 0) return;
    eng::Game& g = game();
    blackbox(0, 0, 0, 1, 0, 0, 0, 0);
    g.display_set_gui_size(kMapGuiW, kMapGuiH);
    const int map = g.room_id(kMapRoom);
    // The view is placed before room_goto because obj_plr starts its camera from view 0 when it is
    // created.
    g.room_set_view(map, 0, entry_view(s.X, s.Y));
    // Comes before the two play calls, or it would silence them as well.
    audio_stop_all();
    play_snd(snd_click);
    play_musik(snd_field_music);
    g.room_goto(map);
}

}  // namespace kv
