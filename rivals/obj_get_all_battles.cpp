/*
 * Loads the battle list a page at a time and draws it as a table. turn_page changes the number and
 * empties pageData, which makes kLoadTimer ask and go on asking; on_http fills pageData and starts
 * kBuildTimer, whose tick parses the rows and adjusts the arrows. The old rows stay on screen
 * until that tick replaces them. An empty pageData is thus the sign that a page is still awaited.
 */
#include "rivals/obj_get_all_battles.hpp"

#include <algorithm>

#include "core/assets_ids.hpp"
#include "core/game_state.hpp"
#include "core/obj_next_page.hpp"
#include "core/obj_q.hpp"
#include "engine/core/draw.hpp"
#include "engine/core/game.hpp"
#include "protocol/lists.hpp"
#include "rivals/battle_requests.hpp"

namespace kv {

namespace {

constexpr int kBuildTimer = 0, kLoadTimer = 1;
// The last two of the nine fields are player ids, used by concerns and not drawn.
constexpr int kFields = 9, kShownFields = 7;
// The table: column edges, the header's lines and the rows' pitch; it starts below the banner strip.
constexpr double kEdges[] = {20, 140, 215, 290, 410, 485, 550, 620};
constexpr double kTop = 56, kGroupY = 60, kRuleY = 80, kHeaderY = 84, kDoubleRuleY = 120, kRowsY = 126;
constexpr double kRowH = 26;
constexpr const char* kHeaders[] = {"Name",       "From#Village", "Army#Lost", "Name",
                                    "To#Village", "Army#Lost",    "Damage"};

// Takes columns 0 to 6, since it reads the next edge as well: column 0 gives (20 + 140) / 2 = 80.
double centre(int column) {
    return (kEdges[column] + kEdges[column + 1]) / 2;
}

}  // namespace

// The damage field decides: any damage above 0 counts as the attacker's win, and an empty or zero
// one as the defender's.
bool BattleListRow::attacker_won() const {
    return dialog_whole(f[6]) > 0;
}

bool BattleListRow::concerns(const std::string& player_id) const {
    return f[7] == player_id || f[8] == player_id;
}

std::vector<BattleListRow> read_battle_page(const std::string& reply) {
    std::vector<BattleListRow> rows;
    for (const std::string& record : proto::string_split("~", reply, 0)) {
        BattleListRow row;
        std::vector<std::string> f = proto::string_split("|", record, 0);
        if (int(f.size()) >= kFields) {
            row.filled = true;
            std::copy_n(f.begin(), kFields, row.f.begin());
        }
        // A short record is kept as an unfilled row, so the rows after it hold their places on the
        // page.
        rows.push_back(std::move(row));
    }
    return rows;
}

void obj_get_all_battles::on_create() {
    pageid = 1;
    recordCount = -1;
    getBattles = getAllBattles(pageid);
    eng::Game& g = game();
    g.create<obj_next_page>(g.room_width() / 2.0 + kArrowDx, g.room_height() - kArrowRise);
}

void obj_get_all_battles::turn_page(int by) {
    // Page numbers start at 1, so turning back from page 1 asks for page 1 again.
    pageid = std::max(1, pageid + by);
    pageData.clear();
    set_timer(kLoadTimer, kPageChangeFrames);
}

void obj_get_all_battles::on_timer(int k) {
    if (k == kLoadTimer) {
        // Text in pageData means the answer has come, which ends the retries; until then the
        // request is repeated every 30 frames.
        if (!pageData.empty()) return;
        getBattles = getAllBattles(pageid);
        set_timer(kLoadTimer, kRetryFrames);
        return;
    }
    if (k != kBuildTimer) return;
    recordCount = int(std::count(pageData.begin(), pageData.end(), '~'));
    rows = read_battle_page(pageData);
    eng::Game& g = game();
    // The back arrow exists only past page 1. The exists check stops a second one from being made
    // when going from page 2 to page 3.
    if (pageid <= 1) {
        remove_every<obj_previous_page>();
    } else if (!g.exists<obj_previous_page>()) {
        g.create<obj_previous_page>(g.room_width() / 2.0 - kArrowDx, g.room_height() - kArrowRise);
    }
}

void obj_get_all_battles::on_http(const eng::HttpReply& r) {
    if (!getBattles.ok(r)) return;
    if (is_no_connection(r.text)) {
        // The no-connection text must not be taken for a page; with pageData empty, a running load
        // timer goes on asking.
        pageData.clear();
        return;
    }
    pageData = r.text;
    set_timer(kLoadTimer, 0);
    set_timer(kBuildTimer, 1);
}

void obj_get_all_battles::on_draw() {
    const eng::Game& g = game();
    const double bottom = kRowsY + kRowH * kRows;
    eng::draw_set_font(font(kGameFont));
    eng::draw_set_alpha(1);
    eng::draw_set_colour(eng::c_white);
    eng::draw_rectangle(kEdges[0], kTop, kEdges[7], bottom, true);
    eng::draw_set_halign(eng::HAlign::Center);
    eng::draw_set_valign(eng::VAlign::Top);
    eng::draw_text((kEdges[0] + kEdges[3]) / 2, kGroupY, "Attacker");
    eng::draw_text((kEdges[3] + kEdges[7]) / 2, kGroupY, "Defender");
    eng::draw_line(kEdges[0], kRuleY, kEdges[7], kRuleY);
    for (int c = 0; c < kShownFields; ++c) eng::draw_text_ext(centre(c), kHeaderY, kHeaders[c], 0.8, 0.8, 0);
    eng::draw_line(kEdges[0], kDoubleRuleY, kEdges[7], kDoubleRuleY);
    eng::draw_line(kEdges[0], kDoubleRuleY + 3, kEdges[7], kDoubleRuleY + 3);
    // The line at edge 3 starts at the table's top because it parts the Attacker group from the
    // Defender group; the others start under the group titles.
    for (int c = 1; c < kShownFields; ++c)
        eng::draw_line(kEdges[c], c == 3 ? kTop : kRuleY, kEdges[c], bottom);

    if (recordCount > 0) {
        const std::string& me = gs().PlayerId;
        const int mark = spr("spr_juste");
        const eng::SpriteInfo* mark_info = g.assets().sprite_info(mark);
        const double mark_half = mark_info ? mark_info->height / 2.0 : 0;
        // recordCount counts separators, so 2 of them allow 3 rows. The other two limits keep the
        // loop inside the table and inside the vector.
        int n = std::min({recordCount + 1, kRows, int(rows.size())});
        eng::draw_set_valign(eng::VAlign::Middle);
        for (int i = 0; i < n; ++i) {
            const BattleListRow& row = rows[size_t(i)];
            // This is the row's middle: 126 + 13 = 139 for row 0, with its lower line at 152.
            double y = kRowsY + kRowH * i + kRowH / 2;
            if (row.filled) {
                eng::draw_set_colour(row.concerns(me) ? eng::c_red : eng::c_white);
                for (int c = 0; c < kShownFields; ++c)
                    eng::draw_text_ext(centre(c), y, row.f[size_t(c)], 0.8, 0.8, 0);
                // The winner's mark stands just left of his name, on the row's middle line.
                double mark_x = (row.attacker_won() ? kEdges[0] : kEdges[3]) + 8;
                eng::draw_sprite(mark, 0, mark_x, y - mark_half);
            }
            // White is set again after a red row, and the line is drawn for unfilled rows too,
            // which keeps the grid even.
            eng::draw_set_colour(eng::c_white);
            eng::draw_line(kEdges[0], y + kRowH / 2, kEdges[7], y + kRowH / 2);
        }
    }
    eng::draw_set_colour(eng::c_white);
    eng::draw_set_valign(eng::VAlign::Middle);
    eng::draw_text(g.room_width() / 2.0, g.room_height() - kArrowRise, "Page " + std::to_string(pageid));
}

}  // namespace kv
