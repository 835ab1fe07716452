/*
 * Requests the alliance wars once on creation and draws them as a table of eight columns. The
 * reply passes through three steps: on_http keeps its text in text2, the read timer turns that
 * into count and warsGrid one frame later, and on_draw paints the rows. Panel, column lines and
 * labels are drawn from the start; rows wait until count is no longer -1.
 */
#include "rivals/obj_get_wars.hpp"

#include <algorithm>

#include "core/assets_ids.hpp"
#include "engine/core/draw.hpp"
#include "engine/core/game.hpp"
#include "protocol/lists.hpp"
#include "rivals/alliance_requests.hpp"

namespace kv {

namespace {

constexpr int kColumns = 8;
constexpr const char* kLabels[kColumns] = {"War#Status",    "Attacker#Name",   "Attacker#Points",
                                           "Defender#Name", "Defender#Points", "Start#Date",
                                           "Time#Left",     "Gold#Amount"};
constexpr double kTextScale = 0.7, kDateScale = 0.55, kMarkDx = -32;
constexpr eng::Colour kFinished = eng::make_colour(0, 0, 0), kPending = eng::make_colour(64, 64, 64),
                      kUnderWay = eng::make_colour(128, 0, 0);
constexpr eng::Colour kPanel = eng::make_colour(200, 190, 170);

double column_centre(int i) {
    // The columns share the width between the two kLeft margins equally. In a room 820 wide w is
    // 800, so column 0 centres on 10 + 50 = 60 and column 1 on 160.
    const double w = eng::game().room_width() - 2 * obj_get_wars::kLeft;
    return obj_get_wars::kLeft + w * (i + 0.5) / kColumns;
}

}  // namespace

void obj_get_wars::on_create() {
    count = -1;
    getWar = getWars();
}

void obj_get_wars::on_http(const eng::HttpReply& r) {
    if (!getWar.ok(r)) return;
    // Here the timer stays unarmed, so count remains -1 and the table shows its labels without
    // rows.
    if (is_no_connection(r.text)) {
        text2.clear();
        return;
    }
    text2 = r.text;
    set_timer(kReadTimer, 1);
}

void obj_get_wars::on_timer(int k) {
    if (k != kReadTimer) return;
    // Counts separators, not wars: two "~" stand between three records, hence the + 1 in on_draw.
    count = proto::string_count("~", text2);
    warsGrid = read_wars(text2);
    gridExist = 1;
}

void obj_get_wars::draw_row(const WarRow& row, double y) const {
    if (!row.filled) return;
    // Any status other than "finished" and "pending" takes the under-way colour.
    eng::draw_set_colour(row.status == "finished"  ? kFinished
                         : row.status == "pending" ? kPending
                                                   : kUnderWay);
    const std::string cells[kColumns] = {row.status,          row.attacker, row.attacker_points, row.defender,
                                         row.defender_points, row.start,    row.time_left,       row.gold};
    for (int i = 0; i < kColumns; ++i) {
        // Column 5, the start date, is drawn smaller than the rest.
        const double s = i == 5 ? kDateScale : kTextScale;
        eng::draw_text_ext(column_centre(i), y, cells[i], s, s, 0);
    }
    // The mark stands 32 pixels left of the centre of the winner's name, column 1 for the attacker
    // and 3 for the defender.
    if (row.status == "finished")
        eng::draw_sprite(spr("spr_juste"), 0, column_centre(attacker_won(row) ? 1 : 3) + kMarkDx, y);
}

void obj_get_wars::on_draw() {
    const double w = game().room_width();
    const double bottom = kTop + kLabelsHeight + kRowHeight * kShownRows;
    eng::draw_set_alpha(1);
    eng::draw_set_colour(kPanel);
    eng::draw_rectangle(kLeft, kTop, w - kLeft, bottom, false);
    eng::draw_set_colour(eng::c_black);
    for (int i = 1; i < kColumns; ++i) {
        const double x = kLeft + (w - 2 * kLeft) * i / kColumns;
        eng::draw_line(x, kTop, x, bottom);
    }
    eng::draw_set_font(font(kGameFont));
    eng::draw_set_halign(eng::HAlign::Center);
    eng::draw_set_valign(eng::VAlign::Middle);
    for (int i = 0; i < kColumns; ++i)
        eng::draw_text_ext(column_centre(i), kTop + kLabelsHeight / 2, kLabels[i], kTextScale, kTextScale, 0);
    // A triple rule under the labels.
    for (int i = 0; i < 3; ++i)
        eng::draw_line(kLeft, kTop + kLabelsHeight - 2 * i, w - kLeft, kTop + kLabelsHeight - 2 * i);
    if (count >= 0) {
        // With count 2 three rows are shown, with count 9 six. The grid's size is the last cap, so
        // warsGrid is not read past its end when it holds fewer rows than the separators suggest.
        const int shown = std::min<int>(std::min(count, kShownRows - 1) + 1, int(warsGrid.size()));
        for (int i = 0; i < shown; ++i) {
            const double top = kTop + kLabelsHeight + kRowHeight * i;
            eng::draw_set_colour(eng::c_black);
            // The first row needs no line, as the lowest line of the triple rule already lies on
            // its top edge.
            if (i > 0) eng::draw_line(kLeft, top, w - kLeft, top);
            draw_row(warsGrid[i], top + kRowHeight / 2);
        }
    }
    eng::draw_set_halign(eng::HAlign::Left);
    eng::draw_set_valign(eng::VAlign::Top);
}

}  // namespace kv
