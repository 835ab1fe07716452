/*
 * Removes itself at once unless `lvl` is -2 or lower. A release takes an e-mail, checks its format
 * and stores it in `Email` before creating obj_overridePlayer, whose creation already posts it.
 */
#include "core/obj_login.hpp"

#include "core/account.hpp"
#include "core/assets_ids.hpp"
#include "core/game_state.hpp"
#include "core/obj_overridePlayer.hpp"
#include "engine/core/game.hpp"

namespace kv {

void obj_login::on_create() {
    sprite_index = spr("spr_start");
    image_index = 3;
    image_speed = 0;
    if (gs().lvl > -2) destroy();
}

void obj_login::on_release() {
    if (gs().question_exist != 0) return;
    std::string answer = get_string(kAskEmail, "");
    if (answer.empty()) return;
    if (!email_is_valid(answer)) {
        show_message(kWrongFormat);
        return;
    }
    gs().Email = answer;
    game().create<obj_overridePlayer>(0, 0);
}

}  // namespace kv
