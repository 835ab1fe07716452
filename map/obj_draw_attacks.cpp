/*
 * Polls for marches on a timer whose wait grows, and keeps the last accepted answer for drawing.
 * on_create posts the first request, on_timer posts the later ones, and on_http turns a reply into
 * marches_, which on_draw reads on each frame without asking again.
 */
#include "map/obj_draw_attacks.hpp"

#include <algorithm>

#include "core/assets_ids.hpp"
#include "engine/core/draw.hpp"

namespace kv {

namespace {

constexpr double kRouteHead = 25, kProgressHead = 35, kProgressWidth = 5;
constexpr int kSoldierFrame = 0;

}  // namespace

RequestHandle get_all_attacks() {
    return post_request(proto::Ep::getAllAttacks, {});
}

// 540 gives 600, and 600 stays 600. From the 30 that obj_plr sets after an order it gives 90.
int next_poll_interval(int interval) {
    return std::min(interval + obj_draw_attacks::kIntervalStep, obj_draw_attacks::kLongestInterval);
}

void obj_draw_attacks::on_create() {
    askTime = kFirstInterval;
    text2.clear();
    draw = 0;
    getAllAttacks = get_all_attacks();
    set_timer(1, askTime);
}

// The poll goes out on its own schedule, answered or not.
void obj_draw_attacks::on_timer(int k) {
    if (k != 1) return;
    getAllAttacks = get_all_attacks();
    askTime = next_poll_interval(askTime);
    set_timer(1, askTime);
}

// A reply that ok turns down leaves the last marches on show. A no-connection text empties them;
// draw keeps its value, but the loop then has nothing to draw.
void obj_draw_attacks::on_http(const eng::HttpReply& r) {
    if (!getAllAttacks.ok(r)) return;
    if (is_no_connection(r.text)) {
        text2.clear();
        marches_.clear();
        return;
    }
    text2 = r.text;
    draw = 1;
    marches_ = read_map_marches(text2);
}

void obj_draw_attacks::on_draw() {
    if (draw != 1) return;
    eng::draw_set_alpha(1);
    const int soldier = spr("spr_spearman_attack");
    for (const MapMarchRecord& m : marches_) {
        const double sx = double(m.sx), sy = double(m.sy);
        eng::draw_set_colour(eng::c_white);
        eng::draw_arrow(sx, sy, double(m.ex), double(m.ey), kRouteHead);
        const proto::MarchPlace at = proto::MarchProgress(sx, sy, double(m.ex), double(m.ey), double(m.left));
        draw_march_army(soldier, kSoldierFrame, at);
        // Red goes over the white route from the start to the present place, so the covered part
        // stands out.
        eng::draw_set_colour(eng::c_red);
        eng::draw_line_width(sx, sy, double(at.x), double(at.y), kProgressWidth);
        eng::draw_arrow(sx, sy, double(at.x), double(at.y), kProgressHead);
    }
    eng::draw_set_colour(eng::c_white);
}

}  // namespace kv
