/*
 * Keeps the alliance's figures as the text the server sent and draws them as a members table and a
 * set of panels. A timer repeats the request, and each good answer overwrites the fields before
 * make_buttons reads them for the price of a place. Numbers are parsed from the text only where
 * they are needed, through held_whole. on_draw sets the font and alpha that draw_members and
 * draw_panels rely on.
 */
#include "rivals/obj_getMyAllianceInfo.hpp"

#include <limits>
#include <vector>

#include "core/assets_ids.hpp"
#include "core/game_state.hpp"
#include "core/obj_q.hpp"
#include "core/sounds.hpp"
#include "engine/core/draw.hpp"
#include "engine/core/game.hpp"
#include "engine/core/text_parse.hpp"
#include "protocol/lists.hpp"
#include "rivals/alliance_requests.hpp"
#include "rivals/obj_donateGold.hpp"
#include "rivals/obj_new_place.hpp"
#include "rivals/obj_request_donate.hpp"
#include "rivals/obj_withdrawGold.hpp"
#include "rivals/rivals_rooms.hpp"

namespace kv {

namespace {

// The members table on the left half.
constexpr double kTableLeft = 10, kTableRight = 310, kTableTop = 50, kHeaderBottom = 88;
constexpr double kFirstRow = 100, kRowHeight = 26;
constexpr double kNumberX = 22, kNameX = 40, kGoldX = 175, kArmyX = 250;
constexpr int kNumberedRows = 10;
// The panels on the right half.
constexpr double kPanelX = 480, kTreasuryY = 55, kButtonsY = 95, kRuleY = 122, kArmyY = 132, kUpkeepY = 157;
constexpr double kPlacesY = 195, kCostY = 220, kRallyY = 285, kRallyLine = 22;
constexpr double kTitleY = 8, kTitleScale = 2;
constexpr eng::Colour kRallyRow = eng::c_red;

// The places held plus the one the count leaves out; the largest count is shown as it is.
std::string places_shown(long long places) {
    return std::to_string(places < std::numeric_limits<long long>::max() ? places + 1 : places);
}

}  // namespace

long long held_whole(const std::string& value) {
    long long n = 0;
    return eng::parse_int(eng::trim(value), &n) ? n : 0;
}

// Uses the held count, not the shown one: 4 places held cost 4 * 4 * 500000 = 8000000 gold, while
// the panel shows 5 places. At the limit of 1000000 places the result is 5 * 10^17, which still
// fits in a long long.
long long obj_getMyAllianceInfo::next_place_cost() const {
    const long long places = held_whole(availablePlaces);
    // A count far past any alliance's would overflow the square: such a place costs more than any treasury.
    if (places > kMaxCostedPlaces || places < -kMaxCostedPlaces) return std::numeric_limits<long long>::max();
    return places * places * kPlaceCostUnit;
}

void obj_getMyAllianceInfo::on_create() {
    getMyAllianceInfo = get_my_alliance_info();
    set_timer(kReloadTimer, kFirstReloadFrames);
}

void obj_getMyAllianceInfo::on_timer(int k) {
    if (k != kReloadTimer) return;
    // With a question open this round's request is skipped, but the timer is set again below, so
    // loading resumes once the question is gone.
    if (gs().question_exist == 0) getMyAllianceInfo = get_my_alliance_info();
    set_timer(kReloadTimer, kReloadFrames);
}

void obj_getMyAllianceInfo::on_http(const eng::HttpReply& r) {
    if (!getMyAllianceInfo.ok(r)) return;
    // An answer that is not a good one leaves the fields as they were, so the screen keeps its
    // last figures.
    JsonReplyResult reply = read_json_reply(r.text);
    if (reply.kind != JsonReply::Ok) return;
    // A key missing from a good answer empties its field instead of keeping the old value;
    // held_whole then reads it as 0.
    auto take = [&](const char* key, std::string& into) { into = json_text(reply.map, key).value_or(""); };
    take("allianceName", allianceName);
    take("cur_avail_places", availablePlaces);
    take("allianceGold", allianceGold);
    take("allianceArmy", allianceArmy);
    take("armyUpkeep", armyUpkeep);
    take("players_lst", memberNames);
    take("donations_gold_lst", memberGoldDonation);
    take("donations_army_lst", memberArmyDonation);
    take("rp_lst", rallyPointsList);
    make_buttons();
}

// Runs after each good answer. The exists and first checks keep a reload from stacking a second
// set of buttons, while the price and frame of the place button are refreshed each time.
void obj_getMyAllianceInfo::make_buttons() {
    eng::Game& g = game();
    if (!g.exists<obj_withdrawGold>()) g.create<obj_withdrawGold>(kPanelX - 50, kButtonsY);
    if (!g.exists<obj_donateGold>()) g.create<obj_donateGold>(kPanelX + 50, kButtonsY);
    obj_new_place* place = g.first<obj_new_place>();
    if (!place) place = g.create<obj_new_place>(kPanelX + 120, kCostY + 10);
    place->required_gold = next_place_cost();
    // A treasury equal to the price is enough: with 2 places held the price is 2000000, and
    // 1999999 gold gives the unaffordable frame.
    place->image_index = place->required_gold > held_whole(allianceGold) ? obj_new_place::kUnaffordable
                                                                         : obj_new_place::kAffordable;
}

void obj_getMyAllianceInfo::on_key_press(eng::Key k) {
    if (k != eng::Key::Escape && k != eng::Key::Backspace) return;
    audio_stop_sound(snd_game);
    // The screen is left only when neither a donation request nor a question is open.
    if (!game().exists<obj_request_donate>() && gs().question_exist == 0) goto_room(kMainRoom);
}

void obj_getMyAllianceInfo::draw_members() const {
    eng::draw_set_colour(eng::c_white);
    // Rows are centred on their y, so the frame ends half a row below the tenth: 100 + 26 * 9.5 =
    // 347.
    const double rows_bottom = kFirstRow + kRowHeight * (kNumberedRows - 0.5);
    eng::draw_rectangle(kTableLeft, kTableTop, kTableRight, rows_bottom, true);
    eng::draw_line(kTableLeft, kHeaderBottom, kTableRight, kHeaderBottom);
    eng::draw_line(kTableLeft, kHeaderBottom + 3, kTableRight, kHeaderBottom + 3);
    eng::draw_set_valign(eng::VAlign::Middle);
    eng::draw_set_halign(eng::HAlign::Center);
    const double header = (kTableTop + kHeaderBottom) / 2;
    eng::draw_text(kNameX + 50, header, "Members#Name");
    eng::draw_text(kGoldX + 10, header, "Gold#Donated");
    eng::draw_text(kArmyX + 25, header, "Army#Donated");
    for (int i = 1; i <= kNumberedRows; ++i)
        eng::draw_text(kNumberX, kFirstRow + kRowHeight * (i - 1), std::to_string(i));
    eng::draw_set_halign(eng::HAlign::Left);

    // One counter serves both loops, so rally points follow straight after the members: with 3
    // members the first one stands at 100 + 26 * 3 = 178.
    int row = 0;
    auto draw_row = [&](const std::string& name, const std::string& gold, const std::string& army) {
        const double y = kFirstRow + kRowHeight * row++;
        eng::draw_text(kNameX, y, name);
        eng::draw_text(kGoldX, y, gold);
        eng::draw_text(kArmyX, y, army);
    };
    if (!memberNames.empty()) {
        // The three lists run in parallel, entry k of each belonging to member k. The names set
        // the number of rows, and a shorter donation list leaves blanks.
        const auto names = proto::string_split("~", memberNames, 0);
        const auto gold = proto::string_split("~", memberGoldDonation, 0);
        const auto army = proto::string_split("~", memberArmyDonation, 0);
        for (std::size_t k = 0; k < names.size(); ++k)
            draw_row(names[k], k < gold.size() ? gold[k] : "", k < army.size() ? army[k] : "");
    }
    if (!rallyPointsList.empty()) {
        eng::draw_set_colour(kRallyRow);
        for (const std::string& record : proto::string_split("|", rallyPointsList, 0)) {
            auto f = proto::string_split("~", record, 0);
            // Pads a short record with empty fields so that the three reads below stay within the
            // vector.
            f.resize(3);
            draw_row(f[0], f[1], f[2]);
        }
        // White is put back so the red of the rally rows does not carry over to later drawing.
        eng::draw_set_colour(eng::c_white);
    }
}

void obj_getMyAllianceInfo::draw_panels() const {
    eng::draw_set_colour(eng::c_white);
    eng::draw_set_halign(eng::HAlign::Center);
    eng::draw_set_valign(eng::VAlign::Middle);
    eng::draw_text(kPanelX, kTreasuryY, "Alliance Tresury " + allianceGold + " Gold");
    eng::draw_line(kPanelX - 140, kRuleY, kPanelX + 140, kRuleY);
    eng::draw_text(kPanelX, kArmyY, "Alliance Army: " + allianceArmy + " Soldiers");
    eng::draw_text(kPanelX, kUpkeepY, "Army Upkeep : -" + armyUpkeep + " Gold/Hour");
    eng::draw_set_halign(eng::HAlign::Left);
    const double left = kPanelX - 140;
    eng::draw_text(left, kPlacesY, "Alliance Available Places: " + places_shown(held_whole(availablePlaces)));
    eng::draw_text(left, kCostY + 10,
                   "Next Research Place cost#" + std::to_string(next_place_cost()) + " Gold");
    if (rallyPointsList.empty()) return;
    eng::draw_text(left, kRallyY, "Rally Points Generated Gold");
    double y = kRallyY + kRallyLine;
    for (const std::string& record : proto::string_split("|", rallyPointsList, 0)) {
        // Only the name comes from the record; the rate is fixed text, the same for each rally
        // point.
        eng::draw_text(left, y, proto::string_split("~", record, 0)[0] + ": +2000 Gold/Hour");
        y += kRallyLine;
    }
}

void obj_getMyAllianceInfo::on_draw() {
    eng::draw_set_alpha(1);
    eng::draw_set_font(font(kGameFont));
    eng::draw_set_colour(eng::c_white);
    eng::draw_set_halign(eng::HAlign::Center);
    eng::draw_set_valign(eng::VAlign::Top);
    eng::draw_text_ext(game().room_width() / 2.0, kTitleY, allianceName, kTitleScale, kTitleScale, 0);
    draw_members();
    draw_panels();
    // Both helpers leave the text centred vertically, so left and top are set again for whatever
    // is drawn next.
    eng::draw_set_halign(eng::HAlign::Left);
    eng::draw_set_valign(eng::VAlign::Top);
}

}  // namespace kv
