#include "rivals/obj_highscore.hpp"

#include "battle/battle_common.hpp"
#include "core/assets_ids.hpp"
#include "core/sounds.hpp"
#include "rivals/rivals_requests.hpp"

namespace kv {

obj_highscore::obj_highscore()
    : PlayerRanking({kTitle, eng::make_colour(0, 128, 0), kFirstRetry, false, kTableX, get_score_by_id}) {}

void obj_highscore::on_create() {
    sprite_index = spr("spr_highscore");
    image_speed = 0;
    image_index = kPage1Frame;
    PlayerRanking::on_create();
}

// Turns both rankings at any time, before their data too, whatever the dialog lock says.
void obj_highscore::on_release() {
    play_snd(snd_click);
    image_index = image_index == kPage1Frame ? kPage2Frame : kPage1Frame;
}

}  // namespace kv

namespace kv {

void obj_highscore::on_draw() {
    PlayerRanking::on_draw();
    label_artless_button(*this, image_index == kPage1Frame ? "PAGE 1 / 2" : "PAGE 2 / 2");
}

}  // namespace kv
