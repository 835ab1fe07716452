/*
 * Draws one page of player rankings with flag, medal, rank, name and points. A first pass measures
 * the widest rank and name, and the columns of the second pass are offsets from those widths.
 * literal_text, which the alliance ranking uses too, keeps a "#" in a name or title from breaking
 * the line.
 */
#include "rivals/draw_text_highscore.hpp"

#include <algorithm>
#include <vector>

#include "core/assets_ids.hpp"
#include "engine/core/draw.hpp"
#include "rivals/draw_flag.hpp"
#include "rivals/ranking_lists.hpp"

namespace kv {

namespace {

constexpr double kMinRankWidth = 20, kMinNameWidth = 50;
constexpr double kNameGap = 10, kTitleIndent = 10, kRankPadding = 5;
constexpr double kFlagDx = -50, kMedalDx = -7, kIconDy = 10, kPointsBack = 20;
constexpr double kHeaderGap = 10, kRowGap = 3;
constexpr int kMedals = 3;
constexpr eng::Colour kOtherRows = eng::c_red;

// The drawn text breaks lines at "#"; the sharp sign stands in for it.
constexpr const char* kHashStandIn = "\u266F";

}  // namespace

std::string literal_text(const std::string& text) {
    std::string out;
    // Going byte by byte is sound in UTF-8, where the byte of "#" does not occur inside a longer
    // character.
    for (char c : text) {
        if (c == '#')
            out += kHashStandIn;
        else
            out += c;
    }
    return out;
}

void draw_text_highscore(double x, double y, const std::string& /*rank_caption*/, const std::string& title,
                         const std::string& /*points_caption*/, const std::string& page,
                         const std::string& player_name, eng::Colour highlight, bool medals) {
    eng::draw_set_font(font(kGameFont));
    eng::draw_set_alpha(1);
    eng::draw_set_valign(eng::VAlign::Top);
    const std::vector<RankingRow> rows = read_ranking_page(page);
    const std::string shown_title = literal_text(title);

    // The title counts towards the name column, so a long title moves the points to the right even
    // when all names are short.
    double rank_w = kMinRankWidth, name_w = std::max(kMinNameWidth, eng::string_width(shown_title));
    for (const RankingRow& r : rows) {
        rank_w = std::max(rank_w, eng::string_width(r.rank));
        name_w = std::max(name_w, eng::string_width(literal_text(r.name)));
    }
    // With x = 0, a rank width of 20 and a name width of 50, edge is 20, names start at 30 and
    // points at 60.
    const double edge = x + rank_w, names = edge + kNameGap, points = names + name_w - kPointsBack;
    const double line = eng::string_height("M");

    eng::draw_set_halign(eng::HAlign::Left);
    eng::draw_set_colour(eng::c_white);
    eng::draw_text(names + kTitleIndent, y, shown_title);

    const int medal_sheet = spr(kMedalSprite);
    double row_y = y + line + kHeaderGap;
    for (int i = 0; i < int(rows.size()); ++i) {
        const RankingRow& r = rows[i];
        draw_flag(edge + kFlagDx, row_y + kIconDy, r.tag);
        // i is both the row and the medal's frame: the first three rows of the page get frames 0
        // to 2 whatever their rank text says, so medals must be false for a page that does not
        // begin at the top.
        if (medals && i < kMedals && medal_sheet >= 0)
            eng::draw_sprite(medal_sheet, i, edge + kMedalDx, row_y + kIconDy);
        // Compares the name as received and not its literal_text, so a player with "#" in the name
        // still finds the own row.
        eng::draw_set_colour(r.name == player_name ? highlight : kOtherRows);
        eng::draw_set_halign(eng::HAlign::Right);
        // Right-aligned to 5 past edge, which leaves 5 free before the names at edge + 10.
        eng::draw_text(edge + kRankPadding, row_y, r.rank);
        eng::draw_set_halign(eng::HAlign::Left);
        eng::draw_text(names, row_y, literal_text(r.name));
        eng::draw_text(points, row_y, r.points);
        row_y += line + kRowGap;
    }
}

}  // namespace kv
