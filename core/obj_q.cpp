/*
 * Fades the question dialog in, adds its buttons and draws it, and holds the text, panel and
 * button drawing that other prompts can share. Creation sets question_exist and starts timer 0,
 * which hands over to timer 1 after the fade; that one makes CANCEL and YES. What differs between
 * dialogs comes from the DialogKindActions found through `q`, looked up afresh at each use; a
 * missing entry or callback just means nothing extra happens.
 */
#include "core/obj_q.hpp"

#include <cmath>
#include <cstdlib>
#include <limits>

#include "core/assets_ids.hpp"
#include "core/dialog_actions.hpp"
#include "core/game_state.hpp"
#include "core/obj_cancel.hpp"
#include "core/obj_yes.hpp"
#include "engine/core/draw.hpp"
#include "protocol/json.hpp"

namespace kv {

void dialog_line(double px, double py, const std::string& text, double scale, eng::Colour c) {
    eng::draw_set_colour(c);
    eng::draw_text_ext(px, py, text, scale, scale, 0);
}

void open_yes_cancel_prompt(eng::Instance& prompt, double top, double button_dx, double button_dy) {
    // The old buttons go before the new pair is made, because remove_every picks by type and would
    // destroy that pair too.
    remove_every<obj_yes>();
    remove_every<obj_cancel>();
    remove_every<obj_q>();
    prompt.depth = obj_q::kDepth;
    prompt.x = eng::game().room_width() / 2.0;
    prompt.y = top;
    eng::game().create<obj_cancel>(prompt.x - button_dx, prompt.y + button_dy);
    eng::game().create<obj_yes>(prompt.x + button_dx, prompt.y + button_dy);
}

void draw_prompt_panel(double x, double y1, double y2, double text_y, const std::string& text) {
    eng::draw_set_alpha(1);
    eng::draw_roundrect_shaded(x - 250, y1, x + 250, y2, eng::c_aqua, eng::c_blue);
    eng::draw_set_font(font(kGameFont));
    eng::draw_set_halign(eng::HAlign::Left);
    eng::draw_set_valign(eng::VAlign::Top);
    eng::draw_set_colour(eng::c_black);
    eng::draw_text_ext(x - 230, text_y, text, 1.2, 1.2, 0);
    eng::draw_set_colour(eng::c_white);
}

void draw_button_label(const eng::Instance& button, const char* label) {
    button.draw_self();
    eng::draw_set_alpha(1);
    eng::draw_set_font(font(kGameFont));
    eng::draw_set_halign(eng::HAlign::Center);
    eng::draw_set_valign(eng::VAlign::Middle);
    eng::draw_set_colour(eng::c_white);
    eng::draw_text(button.x, button.y, label);
    eng::draw_set_halign(eng::HAlign::Left);
    eng::draw_set_valign(eng::VAlign::Top);
}

bool is_soldier_kind(const std::string& q) {
    return q == kind::attack || q == kind::relocate || q == kind::donateArmyToRP || q == kind::showEnemyRP;
}

long long dialog_whole(const std::string& text) {
    // The whole-number reading goes first because a double holds every integer exactly only up to
    // 2^53; the fallback through strtod serves texts such as "12.5".
    if (std::optional<long long> n = proto::parse_whole(text)) return *n;
    if (text.empty()) return 0;
    char* end = nullptr;
    double d = std::strtod(text.c_str(), &end);
    // The number must reach the end of the text, so "12x" is 0 and not 12; infinities and NaN give
    // 0 too.
    if (end != text.c_str() + text.size() || !std::isfinite(d)) return 0;
    // A number past the whole numbers' range keeps its sign at the range's end; converting it is undefined.
    constexpr double kPastRange = 9223372036854775808.0;  // 2^63
    if (d >= kPastRange) return std::numeric_limits<long long>::max();
    // -2^63 is itself a valid long long, so this test is strict while the one above is not.
    if (d < -kPastRange) return std::numeric_limits<long long>::min();
    return static_cast<long long>(d);
}

void obj_q::on_create() {
    for (auto& sweep : dialog_hooks().dialog_created) sweep();
    sprite_index = spr("spr_question");
    image_speed = 0;
    depth = kDepth;
    alfa = 0;
    gs().question_exist = 1;
    set_timer(0, 1);
    arg1 = arg2 = arg3 = arg4 = arg5 = arg6 = arg7 = arg8 = arg9 = arg10 = "";
}

void obj_q::on_timer(int k) {
    if (k == 0) {
        // Firings one to five give 0.2 to 1.0; the sixth gives 1.2 and sets timer 1, so the
        // buttons come with the seventh timer event. on_draw caps the overshoot at 1.
        alfa += 0.2;
        // The fifth step's 1.0 still counts as "at most 1", whatever the sum's rounding says.
        if (alfa <= 1 + 1e-9)
            set_timer(0, 1);
        else
            set_timer(1, 1);
    } else if (k == 1) {
        make_buttons();
    }
}

void obj_q::make_buttons() {
    eng::Game& g = game();
    g.create<obj_cancel>(x - kButtonDx, y + kButtonDy);
    obj_yes* yes = g.create<obj_yes>(x + kButtonDx, y + kButtonDy);
    for (auto& rule : dialog_hooks().buttons_made) rule(*this, *yes);
    // The kind's own callback runs after the general rules, so its changes to the dialog and YES
    // come last.
    const DialogKindActions* k = dialog_kind(gs().q);
    if (k && k->buttons) k->buttons(*this, *yes);
    // Right away too, so a YES the purchase line refuses is never there to be pressed.
    apply_gate();
}

// Steps also run during the fade, so a gate is called before make_buttons too and must cope with
// there being no YES yet.
void obj_q::on_step() {
    apply_gate();
}

void obj_q::apply_gate() {
    const DialogKindActions* k = dialog_kind(gs().q);
    if (k && k->gate) k->gate(*this);
}

void obj_q::on_draw() {
    eng::draw_sprite_ext(sprite_index, 0, x, y, 1, 1, 0, eng::c_white, alfa > 1 ? 1 : alfa);
    eng::draw_set_alpha(1);
    eng::draw_set_font(font(kGameFont));
    eng::draw_set_halign(eng::HAlign::Center);
    eng::draw_set_valign(eng::VAlign::Top);
    draw_texts();
    eng::draw_set_halign(eng::HAlign::Left);
    eng::draw_set_colour(eng::c_white);
}

void obj_q::draw_texts() const {
    // A kind nobody registered shows the bare panel.
    const DialogKindActions* k = dialog_kind(gs().q);
    if (k && k->draw) k->draw(*this);
}

void dialog_texts(const obj_q& d, const std::string& title, const std::string& explanation,
                  const std::string& question) {
    dialog_line(d.x, d.y + obj_q::kTitleDy, title, obj_q::kTitle);
    dialog_line(d.x, d.y + obj_q::kExplanationDy, explanation, 1);
    if (!question.empty()) dialog_line(d.x, d.y, question, 1);
}

}  // namespace kv
