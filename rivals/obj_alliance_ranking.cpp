/*
 * Fetches the player's standing in an alliance and acts on it once the table is ready. on_create
 * sends the request, on_http stores the fields and starts a timer, and handle_position sets that
 * timer again until obj_alliance has made the own-alliance button. That button is the sign that
 * battlesGrid is filled, which the throw-out buttons need for their names. Press and release work
 * apart from this and heed only the dialog lock.
 */
#include "rivals/obj_alliance_ranking.hpp"

#include "battle/battle_common.hpp"
#include "core/assets_ids.hpp"
#include "core/game_state.hpp"
#include "core/obj_q.hpp"
#include "core/sounds.hpp"
#include "engine/core/game.hpp"
#include "rivals/alliance_lists.hpp"
#include "rivals/alliance_requests.hpp"
#include "rivals/obj_alliance.hpp"
#include "rivals/obj_declareWar.hpp"
#include "rivals/obj_goToMyAlliance.hpp"
#include "rivals/obj_removePlayer.hpp"
#include "rivals/rivals_rooms.hpp"

namespace kv {

namespace {

// A request counts only with a name and an id of two characters or more.
bool names_someone(const std::string& s) {
    return s.size() > 1;
}

}  // namespace

std::string join_request_question(const std::string& name) {
    return "My Lord, '" + name + "' want to be our Ally, would you like to accept him in our Alliance?";
}

void obj_alliance_ranking::on_create() {
    sprite_index = spr("spr_alliance_ranking");
    image_index = 1;
    image_speed = 0;
    getPositionAndNewPlayer = scr_getPositionAndNewPlayer();
}

void obj_alliance_ranking::on_http(const eng::HttpReply& r) {
    if (!getPositionAndNewPlayer.ok(r)) return;
    JsonReplyResult reply = read_json_reply(r.text);
    // Any other kind of reply starts no timer, so neither the throw-out buttons nor the question
    // appear.
    if (reply.kind != JsonReply::Ok) return;
    // A missing number becomes 0, which names no column and no leading rank, and a missing text
    // becomes empty, which names no player.
    myAllianceId = int(json_whole(reply.map, "myAllianceId").value_or(0));
    myPosition = int(json_whole(reply.map, "myPosition").value_or(0));
    alliancePlayerNbr = int(json_whole(reply.map, "alliancePlayerNbr").value_or(0));
    newPlayerName = json_text(reply.map, "newPlayerName").value_or("");
    newPlayerId = json_text(reply.map, "newPlayerId").value_or("");
    set_timer(kHandleTimer, 1);
}

void obj_alliance_ranking::on_timer(int k) {
    if (k == kHandleTimer) handle_position();
}

void obj_alliance_ranking::handle_position() {
    // The way to the own alliance stands once the table shows the player in one.
    if (!game().exists<obj_goToMyAlliance>()) {
        // For a player in no alliance the button does not come, and the check repeats every five
        // frames while the screen is open.
        set_timer(kHandleTimer, kWaitFrames);
        return;
    }
    if (!leads()) {
        // obj_alliance offers war buttons by the same leads() test, so none should stand for a
        // member of lower rank.
        remove_every<obj_declareWar>();
        return;
    }
    make_throw_out_buttons();
    ask_about_request();
}

void obj_alliance_ranking::make_throw_out_buttons() {
    const obj_alliance* table = game().first<obj_alliance>();
    // A reply naming no column or more members than places makes no buttons.
    if (!table || myAllianceId < 1 || myAllianceId > kAllianceCount || alliancePlayerNbr > kMemberPlaces ||
        int(table->battlesGrid.size()) < myAllianceId || alliancePlayerNbr <= 2)
        return;
    const std::vector<std::string>& row = table->battlesGrid[myAllianceId - 1];
    const double cx = table->column_centre(myAllianceId) + kRemoveDx;
    // Only members placed after the player get a button: a First Officer at place 2 among five
    // members gets them for 3, 4 and 5, and a Leader for 2 to 5.
    for (int p = myPosition + 1; p <= alliancePlayerNbr; ++p) {
        obj_removePlayer* b = game().create<obj_removePlayer>(cx, table->row_y(p) + kRemoveDy);
        b->allianceId = std::to_string(myAllianceId);
        b->position = p;
        b->name = row[kFirstMemberField + p - 1];
    }
}

void obj_alliance_ranking::ask_about_request() {
    // Most visits may bring no request, and its empty name or id ends the step here without a
    // dialog.
    if (!names_someone(newPlayerName) || !names_someone(newPlayerId)) return;
    eng::Dialogs* dialogs = game().services().dialogs;
    if (!dialogs) return;
    const bool yes = dialogs->show_question(join_request_question(newPlayerName));
    // Both answers are sent, a refusal as "reject"; without a dialog service the method has
    // already returned and nothing is sent.
    accept_new_player(newPlayerId, std::to_string(myAllianceId), yes ? "accept" : "reject");
}

void obj_alliance_ranking::on_press() {
    if (gs().question_exist == 0) play_snd(snd_click);
}

void obj_alliance_ranking::on_release() {
    if (gs().question_exist == 0) goto_room(kAllianceRankingRoom);
}

void obj_alliance_ranking::on_draw() {
    draw_self();
    label_artless_button(*this, "RANKINGS");
}

}  // namespace kv
