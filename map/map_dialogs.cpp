/*
 * Fills the dialog registry with the world map's kinds: each entry holds callbacks that draw the
 * text, make the buttons or act on YES. The callbacks read the numbered arguments of the obj_q
 * they are given, so whoever raises a dialog must fill those slots as the kind expects.
 * Colonisation also reads and changes the shared game state, and adds a hook that can withhold
 * YES.
 */
#include "map/map_dialogs.hpp"

#include <cctype>
#include <string>

#include "core/assets_ids.hpp"
#include "core/dialog_actions.hpp"
#include "core/dialog_content.hpp"
#include "core/game_state.hpp"
#include "core/obj_q.hpp"
#include "core/obj_yes.hpp"
#include "core/settings.hpp"
#include "core/sounds.hpp"
#include "engine/core/draw.hpp"
#include "engine/core/game.hpp"
#include "rivals/obj_message.hpp"
#include "rivals/obj_send_attack.hpp"
#include "rivals/obj_send_spy.hpp"
#include "village/obj_GoToBattle.hpp"
#include "village/purchases.hpp"

namespace kv {

namespace {

// The cast is needed because toupper is undefined for negative values, which a plain char can hold
// for bytes above 127.
std::string upper(std::string s) {
    for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

void title(const obj_q& d, const std::string& text) {
    dialog_line(d.x, d.y + obj_q::kTitleDy, text, obj_q::kBigTitle);
}

// The kinds with soldiers to send show them beside the explanation.
void spearman(const obj_q& d) {
    eng::draw_sprite(spr("spr_spearman"), 0, d.x - 135, d.y - 30);
}

// The button carries its own copy of the target, taken from the dialog when it is made. Skeleton
// and player dialogs share this, so both must keep the target's id in arg1, its village number in
// arg3 and the distance in arg8.
void attack_button(const obj_q& d, double x) {
    auto* attack = eng::game().create<obj_send_attack>(x, d.y + obj_q::kButtonDy);
    attack->pid = d.arg1;
    attack->pvillagenbr = d.arg3;
    attack->distance = d.arg8;
}

// arg7 of 1 means a wall. arg10 of 1 means protected and -1 abandoned; with any other value that
// line is left out.
void draw_player_info(const obj_q& d) {
    const double x = d.x, y = d.y;
    title(d, txt(Txt::player_title, {d.arg2, d.arg3}));
    dialog_line(x, y + obj_q::kExplanationDy, txt(Txt::player_explanation, {d.arg4, d.arg5, d.arg6}), 1.3);
    dialog_line(x, y - 10, txt(dialog_whole(d.arg7) == 1 ? Txt::player_wall : Txt::player_no_wall), 1.3);
    long long protection = dialog_whole(d.arg10);
    if (protection == 1) dialog_line(x, y + 20, txt(Txt::player_protected), 1.3);
    if (protection == -1) {
        eng::draw_set_colour(eng::c_white);
        // Drawn before the red text, which would otherwise be covered by the box: it spans y + 18
        // to y + 53 and the line starts at y + 20.
        eng::draw_roundrect(x - 220, y + 18, x + 220, y + 53, false);
        dialog_line(x, y + 20, txt(Txt::player_abandoned), 1.3, eng::c_red);
    }
}

// Attack (unless the village is protected), Spy and Message stand where YES would.
void player_info_buttons(obj_q& d, obj_yes& yes) {
    withhold_yes(yes);
    // Only the value 1 takes Attack away, so an abandoned village, with -1, can still be attacked.
    if (dialog_whole(d.arg10) != 1) attack_button(d, d.x - obj_q::kInfoButtonDx);
    eng::game().create<obj_send_spy>(d.x + obj_q::kInfoButtonDx, d.y + obj_q::kButtonDy)->Gold = d.arg9;
    auto* message = eng::game().create<obj_message>(d.x + obj_q::kButtonDx, d.y + obj_q::kButtonDy);
    message->recieverID = d.arg1;
    message->recieverName = d.arg2;
}

// The bought colonisation waits on the map for a neutral slot; it survives a restart.
void colonise() {
    GameState& s = gs();
    pay_colony(s);
    // Written after the payment, so the settings hold the value the game state has once the colony
    // is paid for.
    ini_write_real(key::FreeVillage, s.FreeVillage);
    // Without a dialog service the message is skipped, but the purchase stands and the sound still
    // plays.
    if (eng::Dialogs* dialogs = eng::game().services().dialogs)
        dialogs->show_message(txt(Txt::colonise_message));
    play_snd(snd_victory);
}

void register_colonisation() {
    DialogKindActions newvillage;
    newvillage.draw = [](const obj_q& d) {
        const GameState& s = gs();
        if (s.lvl < 26) return;
        dialog_texts(d, txt(Txt::newvillage_title),
                     txt(Txt::newvillage_explanation, {std::to_string(colony_price(s.villages))}), "");
    };
    newvillage.yes = [](const YesInput&) {
        // The level is tested again here because the draw callback only leaves out the text below
        // 26; it does not stop a YES. The upload at the end runs either way.
        if (gs().lvl >= 26) colonise();
        end_with_upload();
    };
    register_dialog_kind(kind::newvillage, newvillage);
    // The offer on the main page asks for everything a new village costs.
    dialog_hooks().buttons_made.push_back([](obj_q&, obj_yes& yes) {
        const GameState& s = gs();
        // The hook is not tied to one dialog kind, so it narrows itself down: level exactly 26,
        // and an obj_GoToBattle in the room. Only then does a missing part of the price withhold
        // YES.
        if (s.lvl == 26 && eng::game().exists<obj_GoToBattle>() && !colony_affordable(s)) withhold_yes(yes);
    });
}

}  // namespace

// The three kinds built with soldier_dialog supply just their drawing here. The skeleton and
// player kinds instead replace YES with buttons of their own, which is why they fill a
// DialogKindActions directly.
void register_map_dialogs() {
    register_colonisation();
    register_dialog_kind(kind::relocate, soldier_dialog([](const obj_q& d) {
                             title(d, txt(Txt::relocate_title));
                             dialog_line(d.x + 90, d.y - 110, txt(Txt::relocate_explanation, {d.arg1}), 1.3);
                             spearman(d);
                         }));
    register_dialog_kind(
        kind::showEnemyRP, soldier_dialog([](const obj_q& d) {
            title(d, txt(Txt::rally_title, {upper(d.arg1)}));
            dialog_line(d.x + 90, d.y - 100, txt(Txt::enemy_rally_explanation, {d.arg2, d.arg3}), 1.2);
            spearman(d);
        }));
    register_dialog_kind(kind::donateArmyToRP, soldier_dialog([](const obj_q& d) {
                             // The title takes the name from arg1 as for an enemy rally point, but
                             // this text uses arg3 alone, without the arg2 shown there.
                             title(d, txt(Txt::rally_title, {upper(d.arg1)}));
                             dialog_line(d.x + 90, d.y - 110, txt(Txt::own_rally_explanation, {d.arg3}), 1.2);
                             spearman(d);
                         }));

    DialogKindActions skeleton;
    skeleton.draw = [](const obj_q& d) {
        title(d, txt(Txt::skeleton_title, {d.arg2, d.arg3}));
        dialog_line(d.x, d.y + obj_q::kExplanationDy, txt(Txt::skeleton_explanation, {d.arg4, d.arg5}), 1.3);
    };
    skeleton.buttons = [](obj_q& d, obj_yes& yes) {
        withhold_yes(yes);
        // Attack stands in the middle, as no other button is made here, and unlike for a player no
        // protection is looked at.
        attack_button(d, d.x);
    };
    register_dialog_kind(kind::showSkeletonInfo, skeleton);

    DialogKindActions player;
    player.draw = draw_player_info;
    player.buttons = player_info_buttons;
    register_dialog_kind(kind::showPlayerInfo, player);
}

}  // namespace kv
