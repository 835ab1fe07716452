/*
 * Closes a dialog through one timer, whatever asked for it: a release waits five frames, Backspace
 * one. Closing resets the dialog state, lifts the pause, removes the dialog's objects and then
 * runs the registered cancel hooks.
 */
#include "core/obj_cancel.hpp"

#include "core/assets_ids.hpp"
#include "core/dialog_actions.hpp"
#include "core/game_state.hpp"
#include "core/obj_askUpdate.hpp"
#include "core/obj_exit.hpp"
#include "core/obj_plus_minus.hpp"
#include "core/obj_q.hpp"
#include "core/obj_yes.hpp"
#include "core/sounds.hpp"
#include "core/sys_pause.hpp"
#include "engine/core/draw.hpp"

namespace kv {

void obj_cancel::on_create() {
    sprite_index = spr("spr_cancel");
    image_index = 0;
    image_speed = 0;
    depth = obj_q::kButtonDepth;
}

void obj_cancel::on_press() {
    image_index = 1;
    play_snd(snd_click);
}

void obj_cancel::on_release() {
    set_timer(kCloseTimer, kReleaseFrames);
}

void obj_cancel::on_key_press(eng::Key k) {
    if (k == eng::Key::Backspace) set_timer(kCloseTimer, 1);
}

void obj_cancel::on_timer(int k) {
    if (k == kCloseTimer) close();
}

void obj_cancel::close() {
    clear_dialog_state();
    // Ending the pause first brings back a dialog frozen under it, so the sweep below reaches it too.
    remove_every<sys_pause>();
    remove_every<obj_q>();
    remove_every<obj_exit>();
    remove_every<obj_yes>();
    remove_every<obj_cancel>();
    remove_every<obj_askUpdate>();
    remove_every<obj_plus_minus>();
    // The hooks run last, when the dialog is gone. This button was removed above as well, so code
    // from here on should not rely on its members.
    for (auto& sweep : dialog_hooks().cancelled) sweep();
}

void obj_cancel::on_draw() {
    draw_button_label(*this, kLabel);
}

}  // namespace kv
