#include "village/menu_button.hpp"

#include "core/assets_ids.hpp"
#include "core/game_state.hpp"
#include "core/obj_waiting.hpp"
#include "core/sounds.hpp"
#include "engine/core/game.hpp"
#include "village/obj_update.hpp"

namespace kv {

void MenuButton::on_create() {
    sprite_index = spr(shape_.sprite);
    image_speed = 0;
    depth = kDepth;
    image_index = looks_active() ? active_frame() : grey_frame();
    set_hspeed(shape_.speed);
    set_timer(kSlideTimer, kSlideFrames);
}

void MenuButton::on_timer(int k) {
    if (k == kSlideTimer) {
        set_speed(0);
        y = kStartY;
        rest();
    } else if (k == kCloseTimer) {
        close_menu();
    }
}

void MenuButton::on_global_press() {
    if (!shape_.first) return;
    eng::Game& g = game();
    const double mx = g.input().mouse_x, my = g.input().mouse_y;
    for (MenuButton* b : g.all<MenuButton>())
        if (b->menu_ == menu_ && b->bbox().contains(mx, my)) {
            set_timer(kCloseTimer, 0);
            return;
        }
    set_timer(kCloseTimer, kCloseFrames);
}

void MenuButton::close_menu() {
    play_snd(snd_click);
    eng::Game& g = game();
    for (MenuButton* b : g.all<MenuButton>())
        if (b->menu_ == menu_) b->destroy();
    GameState& s = gs();
    // A collect of the gold mine may still be waiting: its indicator holds the lock until it is answered.
    if (!g.exists<obj_waiting>()) s.question_exist = 0;
    s.q.clear();
}

void MenuButton::on_press() {
    if (shape_.click == Click::OnPress) {
        play_snd(snd_click);
    } else if (shape_.click == Click::OnPressPictured) {
        image_index = 1;
        play_snd(snd_click);
    }
}

void MenuButton::on_release() {
    if (shape_.click == Click::OnPressPictured) image_index = 0;
    if (!acts()) {
        refused();
        return;
    }
    if (shape_.click == Click::OnRaise) play_snd(snd_click);
    gs().click = purchase_kind();
    destroy();
    // q still holds the menu's kind, which is the dialog's; the dialog sweeps the other buttons away.
    raise_village_dialog();
}

}  // namespace kv
