/*
 * Keeps the alliance table in step with the server by asking again on a repeating timer. on_http
 * stores a good reply, and one frame later read_table fills battlesGrid from it and has
 * rebuild_buttons replace the buttons. on_draw paints the members from the same grid. The war
 * buttons need the player's rank from obj_alliance_ranking, which in turn reads battlesGrid, so a
 * change to the order of its rows or fields affects both classes.
 */
#include "rivals/obj_alliance.hpp"

#include "core/assets_ids.hpp"
#include "core/game_state.hpp"
#include "core/obj_q.hpp"
#include "core/sounds.hpp"
#include "engine/core/draw.hpp"
#include "engine/core/game.hpp"
#include "engine/core/text_parse.hpp"
#include "protocol/lists.hpp"
#include "rivals/alliance_lists.hpp"
#include "rivals/alliance_requests.hpp"
#include "rivals/obj_alliance_ranking.hpp"
#include "rivals/obj_declareWar.hpp"
#include "rivals/obj_goToMyAlliance.hpp"
#include "rivals/obj_join.hpp"
#include "rivals/obj_leave.hpp"
#include "rivals/rivals_rooms.hpp"

namespace kv {

namespace {

constexpr double kMargin = 10;
constexpr int kShownFrom = 4;  // "~" in a reply of five records

}  // namespace

double obj_alliance::column_centre(int k) const {
    const double w = game().room_width();
    // The outer columns lose the margin on one side, which moves their centres inward. In a room
    // 500 wide, column 1 spans 10 to 100 with its centre at 55, column 2 has its centre at 150,
    // and column 5 at 445.
    const double left = k == 1 ? kMargin : w * (k - 1) / kAllianceCount;
    const double right = k == kAllianceCount ? w - kMargin : w * k / kAllianceCount;
    return (left + right) / 2;
}

void obj_alliance::on_create() {
    count = -1;
    text2.clear();
    secondTime = 0;
    getAllAlliances = get_all_alliances();
    set_timer(kReloadTimer, kReloadFrames);
}

void obj_alliance::on_timer(int k) {
    if (k == kReadTimer) {
        read_table();
    } else if (k == kReloadTimer) {
        // An open dialog skips the request but not the next timer; without setting that again the
        // reloading would stop for good.
        if (gs().question_exist == 0) getAllAlliances = get_all_alliances();
        set_timer(kReloadTimer, kReloadFrames);
    }
}

void obj_alliance::on_http(const eng::HttpReply& r) {
    if (!getAllAlliances.ok(r)) return;
    if (is_no_connection(r.text)) {
        // Only the stored text is emptied. The count, the grid and the buttons stay, so the table
        // last read remains on screen.
        text2.clear();
        return;
    }
    text2 = r.text;
    set_timer(kReadTimer, 1);
}

void obj_alliance::read_table() {
    count = proto::string_count("~", text2);
    // Five records have four delimiters between them, so a lower count means the table is not
    // whole. The old grid and buttons are kept, but on_draw tests count as well and leaves the
    // members out.
    if (count < kShownFrom) return;
    battlesGrid = read_alliance_rows(text2);
    // The buttons follow the reply just read, so a Leave does not come back from the table before it.
    secondTime = 0;
    rebuild_buttons();
}

void obj_alliance::rebuild_buttons() {
    eng::Game& g = game();
    // The buttons of the previous reply go first, or each reload would lay another set over them.
    remove_every<obj_leave>();
    remove_every<obj_join>();
    remove_every<obj_goToMyAlliance>();
    for (int k = 0; k < int(battlesGrid.size()); ++k) {
        const std::vector<std::string>& row = battlesGrid[k];
        // Grid rows count from 0, columns and alliance numbers from 1.
        const double cx = column_centre(k + 1);
        if (is_own_alliance(row)) {
            g.create<obj_goToMyAlliance>(g.room_width() / 2.0, table_bottom() + kOwnAllianceDy);
            g.create<obj_leave>(cx, row_y(0))->allianceId = row[0];
            // Cleared first, so that the amount from an earlier reply does not remain when the
            // field is not a number.
            allianceGold = 0;
            eng::parse_int(eng::trim(row[kTreasuryField]), &allianceGold);
        } else {
            offer_war(k + 1);
            obj_join* join = g.create<obj_join>(cx, row_y(0));
            join->allianceId = row[0];
            if (row[kFreePlacesField] == "0") join->image_index = obj_join::kClosed;
        }
    }
    secondTime = 1;
    // No Leave button at this point means that no row was the player's own. The war buttons then
    // go, including those the loop has just offered.
    if (!g.exists<obj_leave>()) remove_every<obj_declareWar>();
}

void obj_alliance::offer_war(int id) {
    eng::Game& g = game();
    const obj_alliance_ranking* position = g.first<obj_alliance_ranking>();
    // Until the ranking object has its reply, its position is 0 and leads() is false; a later
    // reload then offers the button.
    if (!position || !position->leads()) return;
    // War buttons outlast a rebuild while the player has an alliance, so an existing one for this
    // alliance must be looked for before making another.
    for (const obj_declareWar* w : g.all<obj_declareWar>())
        if (w->allianceID == id) return;
    obj_declareWar* w = g.create<obj_declareWar>(column_centre(id) + kWarButtonDx, kHeaderY);
    w->allianceID = id;
    w->allianceName = alliance_name(id);
}

void obj_alliance::on_key_press(eng::Key k) {
    if (k == eng::Key::Escape) {
        leave_for_main_page();
    } else if (k == eng::Key::Backspace) {
        // With a dialog open Back closes the dialog (its CANCEL) and the screen stays.
        audio_stop_sound(snd_game);
        if (gs().question_exist == 0) goto_room(kMainRoom);
    }
}

void obj_alliance::on_draw() {
    eng::Game& g = game();
    const double w = g.room_width();
    eng::draw_set_alpha(1);
    eng::draw_set_colour(eng::c_white);
    eng::draw_rectangle(kMargin, kFrameTop, w - kMargin, table_bottom(), true);
    for (int k = 1; k < kAllianceCount; ++k)
        eng::draw_line(w * k / kAllianceCount, kFrameTop, w * k / kAllianceCount, table_bottom());
    // Each line runs half a row above its row's centre: 97 - 14 = 83 over the buttons and 111 over
    // the first member.
    for (int p = 0; p <= kMemberPlaces; ++p)
        eng::draw_line(kMargin, row_y(p) - kRowHeight / 2, w - kMargin, row_y(p) - kRowHeight / 2);
    eng::draw_set_font(font(kGameFont));
    eng::draw_set_halign(eng::HAlign::Center);
    eng::draw_set_valign(eng::VAlign::Middle);
    // The "#" in the caption breaks the line, putting "Alliance" under the name.
    for (int k = 1; k <= kAllianceCount; ++k)
        eng::draw_text_ext(column_centre(k), kHeaderY, alliance_name(k) + "#Alliance", kTextScale, kTextScale,
                           0);
    if (count >= kShownFrom) {
        const int leader = spr("spr_leader");
        for (int k = 0; k < int(battlesGrid.size()); ++k) {
            const double cx = column_centre(k + 1);
            for (int p = 1; p <= kMemberPlaces; ++p) {
                // Places count from 1, so place 1 is the field at kFirstMemberField itself.
                const std::string& member = battlesGrid[k][kFirstMemberField + p - 1];
                if (!holds_member(member)) continue;
                eng::draw_set_colour(eng::c_white);
                eng::draw_text_ext(cx, row_y(p), member, kTextScale, kTextScale, 0);
                // Places 1 and 2 are the Leader and the First Officer, marked with frames 0 and 1
                // of the sprite.
                if (p <= 2) eng::draw_sprite(leader, p - 1, cx + kLeaderMarkDx, row_y(p));
            }
        }
    }
    eng::draw_set_halign(eng::HAlign::Left);
    eng::draw_set_valign(eng::VAlign::Top);
}

}  // namespace kv
