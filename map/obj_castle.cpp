/*
 * Each castle runs on its own timers: one polls for marches at growing intervals, one moves the
 * view after a press and one fades the press text. A poll's answer arrives in on_http, which
 * parses it once into records_, and on_draw works from those records every frame. The castle's
 * number picks its place, endpoint and request handle, so the tables here must stay in the same
 * order.
 */
#include "map/obj_castle.hpp"

#include <algorithm>

#include "core/assets_ids.hpp"
#include "engine/core/draw.hpp"
#include "engine/core/game.hpp"
#include "map/map_region.hpp"
#include "protocol/march_progress.hpp"

namespace kv {

namespace {

constexpr CastlePlace kPlaces[obj_castle::kCount] = {{2000, 1600}, {6000, 1600}, {2000, 4600}, {6000, 4600}};
constexpr proto::Ep kPolls[obj_castle::kCount] = {proto::Ep::getCastle1Attacks, proto::Ep::getCastle2Attacks,
                                                  proto::Ep::getCastle3Attacks, proto::Ep::getCastle4Attacks};
// The press text: its left edge this far left of the castle, its top sinking from 40 to 60 below it.
constexpr double kTextLeft = 130, kTextBelow = 60, kTextSink = 20, kTextShown = 0.2;
constexpr double kRouteHead = 25, kProgressHead = 35, kProgressWidth = 5;
constexpr int kSkeletonFrame = 3;

enum Timer { kPoll = 0, kCloseUp = 1, kFade = 2 };

}  // namespace

// An n out of range is pulled to the nearest castle, 0 to the first and 9 to the fourth, whereas
// draw_castle_attacks ignores such a number.
CastlePlace castle_place(int n) {
    return kPlaces[std::clamp(n, 1, obj_castle::kCount) - 1];
}

void draw_castle_attacks(obj_castle& caller, long long n) {
    if (n < 1 || n > obj_castle::kCount) return;
    RequestHandle* handles[obj_castle::kCount] = {&caller.getCastle1Attacks, &caller.getCastle2Attacks,
                                                  &caller.getCastle3Attacks, &caller.getCastle4Attacks};
    *handles[n - 1] = post_request(kPolls[n - 1], {});
}

void make_castles() {
    eng::Game& g = eng::game();
    g.create<obj_castle1>(kPlaces[0].x, kPlaces[0].y);
    g.create<obj_castle2>(kPlaces[1].x, kPlaces[1].y);
    g.create<obj_castle3>(kPlaces[2].x, kPlaces[2].y);
    g.create<obj_castle4>(kPlaces[3].x, kPlaces[3].y);
}

RequestHandle& obj_castle::own_handle() {
    RequestHandle* handles[kCount] = {&getCastle1Attacks, &getCastle2Attacks, &getCastle3Attacks,
                                      &getCastle4Attacks};
    return *handles[std::clamp(N, 1, kCount) - 1];
}

void obj_castle::on_create() {
    sprite_index = spr("spr_castle");
    image_speed = 0;
    opacity = 0;
    marches.clear();
    poll();
    // The first poll has already gone out, so this is the wait before the second one.
    timer = N == 1 ? kFirstSecondPoll : kOtherSecondPoll;
    set_timer(kPoll, timer);
}

void obj_castle::poll() {
    draw_castle_attacks(*this, N);
}

void obj_castle::on_timer(int k) {
    switch (k) {
        case kPoll:
            poll();
            // The first castle waits 120, 180, 240 and so on up to 600; the others go from 150 by
            // the same step to 570, then 600, and stay there.
            timer = std::min(timer + kIntervalStep, kLongestInterval);
            set_timer(kPoll, timer);
            break;
        case kCloseUp:
            game().view(0).view = close_up_on(x, y);
            break;
        case kFade:
            // From 1 the text takes 17 fades to go: after 16 the opacity is 0.04, and the next
            // brings it to -0.02, which ends the timer and stops on_draw from showing the text.
            opacity -= kFadeStep;
            if (opacity > 0) set_timer(kFade, kFadeEvery);
            break;
        default:
            break;
    }
}

// Only the latest poll counts; a late answer to an older one is dropped.
void obj_castle::on_http(const eng::HttpReply& r) {
    // A reply the handle does not accept leaves the last known marches on the map.
    if (!own_handle().ok(r)) return;
    if (is_no_connection(r.text)) {
        marches.clear();
        // Cleared together with the text, as on_draw reads only the records and would go on
        // showing the old armies.
        records_.clear();
        return;
    }
    marches = r.text;
    records_ = read_castle_marches(marches);
}

// The castle answers a press even under an open dialog: it only looks, it never asks anything.
void obj_castle::on_press() {
    opacity = 1;
    // A new press during a fade sets the opacity back to full, so the text starts over.
    set_timer(kFade, kFadeEvery);
    set_timer(kCloseUp, 1);
}

void obj_castle::on_draw() {
    eng::draw_set_alpha(1);
    if (opacity > 0) {
        eng::draw_set_font(font(kGameFont));
        eng::draw_set_halign(eng::HAlign::Left);
        eng::draw_set_valign(eng::VAlign::Top);
        eng::draw_set_colour(eng::c_white);
        // The added 0.2 keeps the text readable near the end: at the last shown opacity of 0.04 it
        // is drawn with 0.24.
        eng::draw_set_alpha(opacity + kTextShown);
        eng::draw_text(x - kTextLeft, y + kTextBelow - kTextSink * opacity, kCastleText);
        eng::draw_set_alpha(1);
    }
    const int skeleton = spr("spr_skeleton_walking");
    for (const CastleMarchRecord& m : records_) {
        const double tx = double(m.tx), ty = double(m.ty);
        eng::draw_set_colour(eng::c_white);
        eng::draw_arrow(x, y, tx, ty, kRouteHead);
        // The army's place is worked out from the whole route and the time left in the reply, so
        // it changes only when a new reply is read.
        const proto::MarchPlace at = proto::MarchProgress(x, y, tx, ty, double(m.left));
        eng::draw_set_colour(eng::c_black);
        // Black goes over the white route, so the stretch already marched stands out from the way
        // still ahead.
        eng::draw_line_width(x, y, double(at.x), double(at.y), kProgressWidth);
        eng::draw_arrow(x, y, double(at.x), double(at.y), kProgressHead);
        draw_march_army(skeleton, kSkeletonFrame, at);
    }
    // The loop leaves the colour black, so it is set back before the castle is drawn. The castle
    // comes last to cover the ends of the routes that start at its position.
    eng::draw_set_colour(eng::c_white);
    draw_self();
}

}  // namespace kv
