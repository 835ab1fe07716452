/*
 * Draws a two-frame button: look() puts up frame 0, a press switches to frame 1 with a click.
 */
#include "battle/battle_button.hpp"

#include "battle/battle_common.hpp"
#include "core/assets_ids.hpp"
#include "core/sounds.hpp"

namespace kv {

void BattleButton::look(const char* sprite, const char* label) {
    // Keeps only the pointer, so the text must outlive the button.
    label_ = label;
    sprite_index = spr(sprite);
    image_index = 0;
    image_speed = 0;
    depth = -50;
}

void BattleButton::on_draw() {
    draw_self();
    label_artless_button(*this, label_);
}

void BattleButton::on_press() {
    image_index = 1;
    play_snd(snd_click);
}

}  // namespace kv
