#include "map/obj_rp.hpp"

#include <cmath>

#include "core/assets_ids.hpp"
#include "core/dialog_kinds.hpp"
#include "core/game_state.hpp"
#include "core/obj_q.hpp"
#include "engine/core/draw.hpp"
#include "engine/core/game.hpp"
#include "map/map_region.hpp"
#include "map/obj_plr.hpp"

namespace kv {

namespace {

enum Timer { kZoom = 1, kDialog = 2 };
constexpr int kDialogAfterZoom = 2;

// The owner's flags: one above the point, a half-size one at its right.
constexpr double kFlagAbove = 90, kSmallFlagRight = 80, kSmallFlagAbove = 30;
constexpr double kRingFlagScale = 1.2;
constexpr double kRingDiagonal = 3.5, kRingStraight = 5;
constexpr eng::Colour kRingColour = eng::c_gray;
// The ring's flags, in ring units from the point: right, then round through the top (y grows downward).
constexpr double kRingFlags[8][2] = {{kRingStraight, 0},  {kRingDiagonal, -kRingDiagonal},
                                     {0, -kRingStraight}, {-kRingDiagonal, -kRingDiagonal},
                                     {-kRingStraight, 0}, {-kRingDiagonal, kRingDiagonal},
                                     {0, kRingStraight},  {kRingDiagonal, kRingDiagonal}};

}  // namespace

const char* rally_dialog_kind(int player_alliance, int point_alliance) {
    return player_alliance > 0 && player_alliance == point_alliance ? kind::donateArmyToRP
                                                                    : kind::showEnemyRP;
}

void obj_rp::on_create() {
    sprite_index = spr("spr_rp");
    image_speed = 0;
    RPID.clear();
    allianceID = 0;
    name = "RP";
    sp = 0;
    lvl = 0;
    r = kRingUnit;
}

// The dialog stands three frames after the tap; the lock is taken at once so no second tap raises
// another one over it in between.
void obj_rp::on_release() {
    GameState& s = gs();
    if (s.question_exist != 0 || !obj_plr::tap_allowed()) return;
    d = std::hypot(x - s.X, y - s.Y);
    s.question_exist = 1;
    set_timer(kZoom, 1);
}

void obj_rp::on_timer(int k) {
    eng::Game& g = game();
    if (k == kZoom) {
        g.view(0).view = close_up_centred(x, y);
        set_timer(kDialog, kDialogAfterZoom);
        return;
    }
    if (k != kDialog) return;
    GameState& s = gs();
    s.q = rally_dialog_kind(s.allianceID, allianceID);
    s.click = distance_text(d);
    const eng::Rect& v = g.view(0).view;
    obj_q* dialog = g.create<obj_q>(v.x + v.w / 2, v.y + v.h / 2);
    dialog->arg1 = RPID;
    dialog->arg2 = name;
    dialog->arg3 = std::to_string(sp);
    dialog->arg4 = std::to_string(lvl);
}

void obj_rp::on_draw() {
    draw_self();
    const int flag = spr("spr_rp_flag");
    eng::draw_set_alpha(1);
    eng::draw_sprite_ext(flag, allianceID, x, y - kFlagAbove, 1, 1, 0, eng::c_white, 1);
    eng::draw_sprite_ext(flag, allianceID, x + kSmallFlagRight, y - kSmallFlagAbove, 0.5, 0.5, 0,
                         eng::c_white, 1);
    if (x <= 0 || y <= 0 || allianceID <= 0) return;
    const double radius = kRingStraight * r;
    eng::draw_set_colour(kRingColour);
    for (double dr : {-2.0, 0.0, 2.0}) eng::draw_circle(x, y, radius + dr, true);
    eng::draw_set_colour(eng::c_white);
    for (const auto& o : kRingFlags)
        eng::draw_sprite_ext(flag, allianceID, x + o[0] * r, y + o[1] * r, kRingFlagScale, kRingFlagScale, 0,
                             eng::c_white, 1);
}

}  // namespace kv
