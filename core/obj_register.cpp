/*
 * Prompts for an e-mail address and hands a valid one to obj_save_register. A release arms timer
 * 0, whose tick runs ask(); two invalid answers in a row arm it again. The address travels through
 * the shared Email field of the game state, so each way out of ask() without a valid answer leaves
 * the stored address there.
 */
#include "core/obj_register.hpp"

#include "core/account.hpp"
#include "core/assets_ids.hpp"
#include "core/game_state.hpp"
#include "core/obj_save_register.hpp"
#include "core/settings.hpp"
#include "engine/core/draw.hpp"
#include "engine/core/game.hpp"

namespace kv {

void obj_register::on_create() {
    sprite_index = spr("spr_start");
    image_index = 2;
    image_speed = 0;
    gs().Email = ini_read_string(key::Email, "NA");
    // A registered player has nothing to register.
    if (gs().lvl > -2 || email_is_valid(gs().Email)) destroy();
}

void obj_register::on_release() {
    if (gs().question_exist == 0) set_timer(0, 1);
}

void obj_register::on_timer(int k) {
    if (k == 0) ask();
}

void obj_register::ask() {
    GameState& s = gs();
    s.Email = ini_read_string(key::Email, "NA");
    // The default "NA" has two characters and goes on to the prompt; stored text of four or more
    // ends here without asking.
    if (s.Email.size() >= 4) return;
    const std::string registered = s.Email;

    std::string answer = get_string(kAskEmail, "");
    if (answer.empty()) return;
    s.Email = answer;
    if (email_is_valid(s.Email)) {
        // obj_save_register takes the address from Email, not from an argument, so the field is
        // filled before the create.
        game().create<obj_save_register>(0, 0);
        return;
    }
    answer = get_string(kAskValidEmail, s.Email);
    if (answer.empty()) {
        // A wrong address must not show as the player's on the Start button.
        s.Email = registered;
        return;
    }
    s.Email = answer;
    if (email_is_valid(s.Email)) {
        game().create<obj_save_register>(0, 0);
        return;
    }
    s.Email = registered;
    set_timer(0, kAskAgainFrames);
}

void obj_register::on_draw() {
    draw_self();
    eng::draw_set_font(font(kGameFont));
    eng::draw_set_halign(eng::HAlign::Left);
    eng::draw_set_valign(eng::VAlign::Top);
    eng::draw_text_ext(x + 90, y - 15, kHint, 0.9, 0.9, 0);
}

}  // namespace kv
