/*
 * Shows the pressed frame with a click while the button is held, then on release returns to the
 * idle frame and shares text built from the configured store page and current score. Without a
 * share service, release only resets the picture.
 */
#include "core/objShare.hpp"

#include "core/assets_ids.hpp"
#include "core/client_config.hpp"
#include "core/game_state.hpp"
#include "core/sounds.hpp"
#include "engine/core/game.hpp"

namespace kv {

namespace {

constexpr std::size_t kGap = 42;

}  // namespace

std::string share_text(const std::string& store_page, long long points) {
    return store_page + std::string(kGap, ' ') + "My Current High-Score >>" + std::to_string(points);
}

void objShare::on_create() {
    sprite_index = spr("spr_share");
    image_index = kFrameIdle;
    image_speed = 0;
}

void objShare::on_press() {
    image_index = kFramePressed;
    play_snd(snd_click);
}

void objShare::on_release() {
    image_index = kFrameIdle;
    if (eng::Share* s = game().services().share) s->share(share_text(cfg().store_page, gs().military_points));
}

}  // namespace kv
