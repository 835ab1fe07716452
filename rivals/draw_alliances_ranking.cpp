/*
 * Draws an alliance ranking in two passes over its rows: the first finds the widest rank and name,
 * the second draws the rows in columns placed by those widths. The reply is parsed anew at each
 * call and nothing is kept in between.
 */
#include "rivals/draw_alliances_ranking.hpp"

#include <algorithm>
#include <vector>

#include "core/assets_ids.hpp"
#include "engine/core/draw.hpp"
#include "rivals/alliance_lists.hpp"
#include "rivals/draw_text_highscore.hpp"

namespace kv {

namespace {

constexpr double kMinRankWidth = 20, kMinNameWidth = 170;
constexpr double kTitleIndent = 30, kPointsBack = 20, kHeaderGap = 10;

}  // namespace

void draw_alliances_ranking(double x, double y, const std::string& /*rank_title*/, const std::string& title,
                            const std::string& /*points_title*/, const std::string& reply,
                            const std::string& /*player_name*/, eng::Colour /*colour*/) {
    eng::draw_set_font(font(kGameFont));
    eng::draw_set_alpha(1);
    eng::draw_set_valign(eng::VAlign::Top);
    const std::vector<AllianceRankingRow> rows = read_alliance_ranking(reply);
    // Replaced before measuring, so that the width is that of the text really drawn; the names
    // below are treated alike.
    const std::string shown_title = literal_text(title);
    double rank_w = kMinRankWidth, name_w = std::max(kMinNameWidth, eng::string_width(shown_title));
    for (const AllianceRankingRow& r : rows) {
        rank_w = std::max(rank_w, eng::string_width(r.rank));
        name_w = std::max(name_w, eng::string_width(literal_text(r.name)));
    }
    // With x = 100 and both widths at their minimum, names start at 120 and points at 120 + 170 -
    // 20 = 270.
    const double names = x + rank_w, points = names + name_w - kPointsBack;
    const double line = eng::string_height("M");

    eng::Colour c = eng::c_white;
    eng::draw_set_colour(c);
    eng::draw_set_halign(eng::HAlign::Left);
    eng::draw_text(names + kTitleIndent, y, shown_title);
    double row_y = y + line + kHeaderGap;
    for (const AllianceRankingRow& r : rows) {
        // The colour carries over from row to row: the tags red, unknown, blue draw red, red,
        // blue, and rows before the first known tag are white.
        c = alliance_tag_colour(r.tag).value_or(c);
        eng::draw_set_colour(c);
        // Alignment stays set until changed, so each row switches it for the rank, which ends
        // where the name begins.
        eng::draw_set_halign(eng::HAlign::Right);
        eng::draw_text(names, row_y, r.rank);
        eng::draw_set_halign(eng::HAlign::Left);
        eng::draw_text(names, row_y, literal_text(r.name));
        eng::draw_text(points, row_y, r.points);
        row_y += line;
    }
}

}  // namespace kv
