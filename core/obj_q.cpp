#include "core/obj_q.hpp"

#include <cctype>
#include <cmath>
#include <cstdlib>

#include "core/assets_ids.hpp"
#include "core/dialog_content.hpp"
#include "core/game_state.hpp"
#include "core/obj_cancel.hpp"
#include "core/obj_plus_minus.hpp"
#include "core/obj_yes.hpp"
#include "core/purchases.hpp"
#include "engine/core/draw.hpp"
#include "protocol/json.hpp"
#include "rivals/obj_message.hpp"
#include "rivals/obj_send_attack.hpp"
#include "rivals/obj_send_spy.hpp"
#include "village/obj_GoToBattle.hpp"

// The village menus' buttons, which a dialog sweeps away; each is taken in once its screen has it.
#if __has_include("village/obj_buy_shield.hpp")
#include "village/obj_buy_shield.hpp"
#define KV_HAVE_BUY_SHIELD 1
#endif
#if __has_include("village/obj_update_bow.hpp")
#include "village/obj_update_bow.hpp"
#define KV_HAVE_UPDATE_BOW 1
#endif
#if __has_include("village/obj_buy_arrows.hpp")
#include "village/obj_buy_arrows.hpp"
#define KV_HAVE_BUY_ARROWS 1
#endif
#if __has_include("village/obj_buy_pitch.hpp")
#include "village/obj_buy_pitch.hpp"
#define KV_HAVE_BUY_PITCH 1
#endif
#if __has_include("village/obj_build_wall.hpp")
#include "village/obj_build_wall.hpp"
#define KV_HAVE_BUILD_WALL 1
#endif
#if __has_include("village/obj_update_tower.hpp")
#include "village/obj_update_tower.hpp"
#define KV_HAVE_UPDATE_TOWER 1
#endif
#if __has_include("village/obj_hire_spearman.hpp")
#include "village/obj_hire_spearman.hpp"
#define KV_HAVE_HIRE_SPEARMAN 1
#endif
#if __has_include("village/obj_build_house.hpp")
#include "village/obj_build_house.hpp"
#define KV_HAVE_BUILD_HOUSE 1
#endif

namespace kv {

namespace {

// The main page's battle button tells the dialog it stands on the main page.
bool on_main_page() {
    return eng::game().exists<obj_GoToBattle>();
}

void remove_menu_buttons() {
#ifdef KV_HAVE_BUY_SHIELD
    remove_every<obj_buy_shield>();
#endif
#ifdef KV_HAVE_UPDATE_BOW
    remove_every<obj_update_bow>();
#endif
#ifdef KV_HAVE_BUY_ARROWS
    remove_every<obj_buy_arrows>();
#endif
#ifdef KV_HAVE_BUY_PITCH
    remove_every<obj_buy_pitch>();
#endif
#ifdef KV_HAVE_BUILD_WALL
    remove_every<obj_build_wall>();
#endif
#ifdef KV_HAVE_UPDATE_TOWER
    remove_every<obj_update_tower>();
#endif
#ifdef KV_HAVE_HIRE_SPEARMAN
    remove_every<obj_hire_spearman>();
#endif
#ifdef KV_HAVE_BUILD_HOUSE
    remove_every<obj_build_house>();
#endif
}

bool is_purchase_menu(const std::string& q) {
    return q == kind::shop || q == kind::barrack;
}

std::string upper(std::string s) {
    for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

constexpr double kTitleDy = -150, kExplanationDy = -100;
constexpr double kBigTitle = 1.5, kTitle = 1.2;

}  // namespace

void dialog_line(double px, double py, const std::string& text, double scale, eng::Colour c) {
    eng::draw_set_colour(c);
    eng::draw_text_ext(px, py, text, scale, scale, 0);
}

void open_yes_cancel_prompt(eng::Instance& prompt, double top, double button_dx, double button_dy) {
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
    if (std::optional<long long> n = proto::parse_whole(text)) return *n;
    if (text.empty()) return 0;
    char* end = nullptr;
    double d = std::strtod(text.c_str(), &end);
    if (end != text.c_str() + text.size() || !std::isfinite(d)) return 0;
    return static_cast<long long>(d);
}

void obj_q::on_create() {
    remove_menu_buttons();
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
    GameState& s = gs();
    g.create<obj_cancel>(x - kButtonDx, y + kButtonDy);
    obj_yes* yes = g.create<obj_yes>(x + kButtonDx, y + kButtonDy);
    auto withhold_yes = [&] {
        if (yes->alive()) yes->destroy();
    };
    // The colonisation offer on the main page asks for everything a new village costs.
    if (s.lvl == 26 && on_main_page() && !colony_affordable(s)) withhold_yes();
    if (is_soldier_kind(s.q) && s.recruit_spearman <= 0) withhold_yes();
    if (s.q == kind::showPlayerInfo) {
        withhold_yes();
        if (dialog_whole(arg10) != 1) {
            auto* attack = g.create<obj_send_attack>(x - kInfoButtonDx, y + kButtonDy);
            attack->pid = arg1;
            attack->pvillagenbr = arg3;
            attack->distance = arg8;
        }
        g.create<obj_send_spy>(x + kInfoButtonDx, y + kButtonDy)->Gold = arg9;
        auto* message = g.create<obj_message>(x + kButtonDx, y + kButtonDy);
        message->recieverID = arg1;
        message->recieverName = arg2;
    }
    if (s.q == kind::showSkeletonInfo) {
        withhold_yes();
        auto* attack = g.create<obj_send_attack>(x, y + kButtonDy);
        attack->pid = arg1;
        attack->pvillagenbr = arg3;
        attack->distance = arg8;
    }
    // Right away too, so a YES the purchase line refuses is never there to be pressed.
    apply_purchase_gate();
}

void obj_q::on_step() {
    apply_purchase_gate();
}

void obj_q::apply_purchase_gate() {
    const GameState& s = gs();
    if (!is_purchase_menu(s.q)) return;
    PurchaseView v = purchase_view(s.click, s);
    if (!v.known || v.yes) return;
    remove_every<obj_yes>();
    if (s.click == purchase::hirespearman) remove_every<obj_plus_minus>();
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
    const GameState& s = gs();
    const std::string& q = s.q;
    const double tx = x, ty = y + kTitleDy, ey = y + kExplanationDy;
    auto plain = [&](Txt title, const std::string& explanation, const std::string& question) {
        dialog_line(tx, ty, txt(title), kTitle);
        dialog_line(x, ey, explanation, 1);
        if (!question.empty()) dialog_line(x, y, question, 1);
    };
    auto spearman = [&] { eng::draw_sprite(spr("spr_spearman"), 0, x - 135, y - 30); };

    if (is_purchase_menu(q)) {
        PurchaseView v = purchase_view(s.click, s);
        if (!v.known) return;
        dialog_line(tx, ty, v.title, kTitle);
        dialog_line(x, ey, v.explanation, 1);
        if (!v.line.empty()) dialog_line(x, y, v.line, 1.1);
        if (!v.extra.empty()) dialog_line(x, y, v.extra, 1.1);
    } else if (q == kind::join) {
        plain(Txt::join_title, txt(Txt::join_explanation), txt(Txt::join_question));
    } else if (q == kind::leave && arg1 == "throwOut") {
        plain(Txt::throwout_title, txt(Txt::throwout_explanation, {arg2}), "");
    } else if (q == kind::leave) {
        plain(Txt::leave_title, txt(Txt::leave_explanation), txt(Txt::leave_question));
    } else if (q == kind::researchAlliancePlace) {
        plain(Txt::research_title, txt(Txt::research_explanation), txt(Txt::research_question, {arg1}));
    } else if (q == kind::donate) {
        plain(Txt::donate_title, txt(Txt::donate_explanation), txt(Txt::donate_question));
    } else if (q == kind::withdraw) {
        dialog_line(tx, ty, txt(Txt::withdraw_title), kTitle);
        dialog_line(x, y - 110, txt(Txt::withdraw_explanation), 1);
        dialog_line(x, y + 20, txt(Txt::withdraw_question), 1);
    } else if (q == kind::declareWar) {
        plain(Txt::war_title, txt(Txt::war_explanation), txt(Txt::war_question, {arg1}));
    } else if (q == kind::attack) {
        dialog_line(tx, ty, txt(Txt::attack_title), kBigTitle);
        dialog_line(x, ey, txt(Txt::attack_explanation), 1.3);
    } else if (q == kind::relocate) {
        dialog_line(tx, ty, txt(Txt::relocate_title), kBigTitle);
        dialog_line(x + 90, y - 110, txt(Txt::relocate_explanation, {arg1}), 1.3);
        spearman();
    } else if (q == kind::showEnemyRP) {
        dialog_line(tx, ty, txt(Txt::rally_title, {upper(arg1)}), kBigTitle);
        dialog_line(x + 90, y - 100, txt(Txt::enemy_rally_explanation, {arg2, arg3}), 1.2);
        spearman();
    } else if (q == kind::donateArmyToRP) {
        dialog_line(tx, ty, txt(Txt::rally_title, {upper(arg1)}), kBigTitle);
        dialog_line(x + 90, y - 110, txt(Txt::own_rally_explanation, {arg3}), 1.2);
        spearman();
    } else if (q == kind::showSkeletonInfo) {
        dialog_line(tx, ty, txt(Txt::skeleton_title, {arg2, arg3}), kBigTitle);
        dialog_line(x, ey, txt(Txt::skeleton_explanation, {arg4, arg5}), 1.3);
    } else if (q == kind::showPlayerInfo) {
        dialog_line(tx, ty, txt(Txt::player_title, {arg2, arg3}), kBigTitle);
        dialog_line(x, ey, txt(Txt::player_explanation, {arg4, arg5, arg6}), 1.3);
        dialog_line(x, y - 10, txt(dialog_whole(arg7) == 1 ? Txt::player_wall : Txt::player_no_wall), 1.3);
        long long protection = dialog_whole(arg10);
        if (protection == 1) dialog_line(x, y + 20, txt(Txt::player_protected), 1.3);
        if (protection == -1) {
            eng::draw_set_colour(eng::c_white);
            eng::draw_roundrect(x - 220, y + 18, x + 220, y + 53, false);
            dialog_line(x, y + 20, txt(Txt::player_abandoned), 1.3, eng::c_red);
        }
    } else if (q == kind::rate) {
        dialog_line(tx, ty, txt(Txt::rate_title), kTitle);
        dialog_line(x, ey, txt(Txt::rate_explanation), 1);
        dialog_line(x, y, txt(Txt::rate_question), 1.1);
    } else if (q == kind::newvillage) {
        if (s.lvl < 26) return;
        plain(Txt::newvillage_title,
              txt(Txt::newvillage_explanation, {std::to_string(colony_price(s.villages))}), "");
    } else if (q == kind::newgame) {
        plain(Txt::newgame_title, txt(Txt::newgame_explanation), txt(Txt::newgame_question));
    } else if (q == kind::login) {
        // Nothing raises a log-in dialog, and no keyboard text is kept for it.
        plain(Txt::login_title, txt(Txt::login_explanation, {""}), "");
    }
}

}  // namespace kv
