/*
 * Shows one monster village on the map and, after a tap, zooms in and opens its dialog. obj_plr
 * fills the text fields from a region list, on_step turns X and Y into the position, and
 * on_release starts the two timers that lead to open_dialog.
 */
#include "map/obj_house_of_skeleton.hpp"

#include <cmath>

#include "core/assets_ids.hpp"
#include "core/dialog_kinds.hpp"
#include "core/game_state.hpp"
#include "core/obj_q.hpp"
#include "engine/core/draw.hpp"
#include "engine/core/game.hpp"
#include "map/map_region.hpp"
#include "map/obj_plr.hpp"
#include "map/village_details.hpp"
#include "protocol/json.hpp"

namespace kv {

namespace {

constexpr double kChestDx = -35, kChestDy = -15, kChestScale = 0.5;

long long whole(const std::string& text) {
    return proto::parse_whole(text).value_or(0);
}

}  // namespace

void obj_house_of_skeleton::on_create() {
    sprite_index = spr("spr_house_of_skeleton");
    image_index = kStillFrame;
    image_speed = 0;
}

// Until a list fills X and Y both are "0", so the house stands at 0, 0.
void obj_house_of_skeleton::on_step() {
    x = double(whole(X));
    y = double(whole(Y));
}

void obj_house_of_skeleton::on_release() {
    GameState& s = gs();
    if (s.question_exist != 0 || !obj_plr::tap_allowed()) return;
    // Straight-line distance from the game state's X and Y: 300 across and 400 down give 500. It
    // is kept in d for the dialog, which opens two timers later.
    d = std::hypot(x - s.X, y - s.Y);
    // No other tap until the dialog stands.
    s.question_exist = 1;
    set_timer(kZoomTimer, 1);
}

void obj_house_of_skeleton::on_timer(int k) {
    if (k == kZoomTimer) {
        game().view(0).view = close_up_centred(x, y);
        // The dialog takes its place from the view, so it waits until the close-up is set.
        set_timer(kDialogTimer, kDialogFrames);
    } else if (k == kDialogTimer) {
        open_dialog();
    }
}

void obj_house_of_skeleton::open_dialog() {
    GameState& s = gs();
    s.q = kind::showSkeletonInfo;
    s.click = attack_target(pid, pvillagenbr, d);
    const eng::Rect& v = game().view(0).view;
    obj_q* q = game().create<obj_q>(v.x + v.w / 2, v.y + v.h / 2);
    q->arg1 = pid;
    q->arg2 = pname;
    q->arg3 = pvillagenbr;
    // A pop of "15" is shown as "3000"; text that is no whole number counts as 0.
    q->arg4 = std::to_string(whole(pop) * kGoldPerPop);
    q->arg5 = sp;
    q->arg6 = X;
    q->arg7 = Y;
    q->arg8 = distance_text(d);
}

void obj_house_of_skeleton::on_draw() {
    draw_self();
    eng::draw_sprite_ext(spr("spr_chest5"), 0, x + kChestDx, y + kChestDy, kChestScale, kChestScale, 0,
                         eng::c_white, 1);
}

}  // namespace kv
