/*
 * A press without enough gold starts a fading refusal, driven by timer 0; a release with enough
 * gold buys the report. The purchase removes the details dialog with its other buttons, shows the
 * bracket text, takes the price, creates the upload object and frees the dialog lock. The bracket
 * comes from the Gold text that the button carries, so no request is made for it.
 */
#include "rivals/obj_send_spy.hpp"

#include <algorithm>

#include "core/assets_ids.hpp"
#include "core/game_state.hpp"
#include "core/obj_cancel.hpp"
#include "core/obj_q.hpp"
#include "core/obj_send_and_save.hpp"
#include "core/sounds.hpp"
#include "engine/core/draw.hpp"
#include "engine/core/game.hpp"
#include "rivals/obj_message.hpp"
#include "rivals/obj_send_attack.hpp"

namespace kv {

namespace {

// The bound is exclusive: the text applies to gold under it.
struct Bracket {
    long long below;
    const char* text;
};

// Must stay in ascending order, because spy_report takes the first bound above the gold: 9999 gets
// the first text, 10000 the second, and 500000 passes them all and gets kRichest.
constexpr Bracket kBrackets[] = {
    {10000,
     "My Lord! This Kingdom is bankrupted, they have less then 10k Gold.#NB: This information cost you 1000 "
     "Gold"},
    {50000,
     "My Lord! This Empire is poor in Gold, they have between 10k and 50k Gold.#NB: This information cost "
     "you "
     "1000 Gold"},
    {200000,
     "My Lord! These people are living a normal life, they have between 50k and 200k Gold.#NB: This "
     "information "
     "cost you 1000 Gold"},
    {500000,
     "My Lord! This Empire contain a lot of Gold, spy report show that they have between 200k and 500k "
     "Gold.#NB: "
     "This information cost you 1000 Gold"},
};
constexpr const char* kRichest =
    "My Lord!! This Kingdom is full of Gold, our spy report confirm that they have more then 500k Gold.#NB: "
    "This "
    "information cost you 1000 Gold";

constexpr int kIdle = 0, kPressed = 1;

}  // namespace

const char* spy_report(long long gold) {
    for (const Bracket& b : kBrackets)
        if (gold < b.below) return b.text;
    return kRichest;
}

void obj_send_spy::on_create() {
    sprite_index = spr("spr_send_spy");
    image_speed = 0;
    depth = obj_q::kButtonDepth;
}

void obj_send_spy::on_press() {
    play_snd(snd_click);
    if (gs().money >= kPrice) {
        image_index = kPressed;
        return;
    }
    fade = 1;
    set_timer(0, kFadeFrames);
}

void obj_send_spy::on_timer(int k) {
    if (k != 0) return;
    // From 1 the fade loses 0.05 every 5 frames, so the refusal lasts about 100 frames.
    fade = std::max(0.0, fade - kFadeStep);
    if (fade > 0) set_timer(0, kFadeFrames);
}

void obj_send_spy::on_release() {
    image_index = kIdle;
    GameState& s = gs();
    // Checked again here, since a release can also follow a press that was refused.
    if (s.money < kPrice) return;
    remove_every<obj_cancel>();
    remove_every<obj_send_attack>();
    remove_every<obj_message>();
    remove_every<obj_q>();
    if (eng::Dialogs* d = game().services().dialogs) d->show_message(spy_report(dialog_whole(Gold)));
    play_snd(snd_coins);
    play_snd(snd_coins);
    // The price comes off before the upload object exists, so that it finds the reduced amount.
    s.money -= kPrice;
    game().create<obj_send_and_save>(0, 0);
    s.q.clear();
    s.click.clear();
    s.question_exist = 0;
    destroy();
}

void obj_send_spy::on_draw() {
    draw_self();
    if (fade <= 0 || gs().money >= kPrice) return;
    eng::draw_set_font(font(kGameFont));
    eng::draw_set_halign(eng::HAlign::Center);
    eng::draw_set_valign(eng::VAlign::Bottom);
    eng::draw_set_colour(eng::c_red);
    // Opaque until fade drops to 0.5, then thinning out: a fade of 0.25 gives an alpha of 0.5.
    eng::draw_set_alpha(std::min(1.0, fade * 2));
    // The text rises a little as it fades.
    eng::draw_text(x, y - 30 - (1 - fade) * 20, kRefusal);
    eng::draw_set_alpha(1);
}

}  // namespace kv
