/*
 * Builds the requests of the alliance screens: each function names an endpoint and its text fields
 * and passes them to post_request. Where a handle is returned, the caller keeps it to recognise
 * the reply; the functions that return nothing drop it. send_join_leave also changes the screen,
 * as it schedules a reload of the alliance table and removes the objects that belonged to the old
 * one.
 */
#include "rivals/alliance_requests.hpp"

#include "core/game_state.hpp"
#include "core/obj_q.hpp"
#include "engine/core/game.hpp"
#include "rivals/message_lists.hpp"
#include "rivals/obj_alliance.hpp"
#include "rivals/obj_donateGold.hpp"
#include "rivals/obj_join.hpp"
#include "rivals/obj_leave.hpp"
#include "rivals/obj_new_place.hpp"

namespace kv {

RequestHandle get_all_alliances() {
    return post_request(proto::Ep::getAllAlliancesR, {{"pid", gs().PlayerId}});
}

RequestHandle scr_getPositionAndNewPlayer() {
    return post_request(proto::Ep::getPositionAndNewPlayer, {{"pid", gs().PlayerId}});
}

void accept_new_player(const std::string& applicant_id, const std::string& alliance_id,
                       const std::string& flag) {
    // Here pid is the applicant, not the player at this client as in the requests around it.
    post_request(proto::Ep::acceptNewPlayer,
                 {{"pid", applicant_id}, {"allianceId", alliance_id}, {"flag", flag}});
}

RequestHandle declare_war(const std::string& target_alliance_id) {
    // Only the target alliance is named; the declaring side is given by the player's own id alone.
    return post_request(proto::Ep::declareWar,
                        {{"pid", gs().PlayerId}, {"id_alliance_def", target_alliance_id}});
}

RequestHandle get_my_alliance_info() {
    return post_request(proto::Ep::getMyAllianceInfo, {{"pid", gs().PlayerId}});
}

RequestHandle donate_gold(const std::string& gold) {
    // The gold goes out as the text it came in; nothing here parses it.
    return post_request(proto::Ep::donateGold, {{"pid", gs().PlayerId}, {"gold", gold}});
}

RequestHandle withdraw_gold(const std::string& gold) {
    return post_request(proto::Ep::withdrawGold, {{"pid", gs().PlayerId}, {"gold", gold}});
}

RequestHandle research_alliance_place(long long gold) {
    // Takes a number, unlike donating and withdrawing, and so makes the text itself.
    return post_request(proto::Ep::researchAlliancePlace,
                        {{"pid", gs().PlayerId}, {"gold", std::to_string(gold)}});
}

// The signature of this and the next function fits the ask pointer in AllianceRankingView::Kind,
// through which the view passes the player's id and 5 lines. The key is playerid here, not pid.
RequestHandle get_alliance_worth_points(const std::string& player_id, int lines) {
    return post_request(proto::Ep::getAllianceEmpirePts,
                        {{"playerid", player_id}, {"no_lines", std::to_string(lines)}});
}

RequestHandle get_alliance_military_points(const std::string& player_id, int lines) {
    return post_request(proto::Ep::getAllianceMilitaryPts,
                        {{"playerid", player_id}, {"no_lines", std::to_string(lines)}});
}

RequestHandle getWars() {
    return post_request(proto::Ep::getWars, {});
}

RequestHandle check_alliance_new_messages() {
    // The realm is read from the game state at the time of the call and sent as decimal text, as
    // in the other two message requests.
    return post_request(proto::Ep::checkAllianceNewMessages,
                        {{"pid", gs().PlayerId}, {"realm", std::to_string(gs().Realm)}});
}

RequestHandle get_alliance_messages() {
    return post_request(proto::Ep::getAllianceMessages,
                        {{"pid", gs().PlayerId}, {"realm", std::to_string(gs().Realm)}});
}

void scr_send_alliance_message(const std::string& text) {
    // The text passes through message_text_for_sending first, and the player's id goes under
    // sender_id instead of pid.
    post_request(proto::Ep::sendAllianceMessage, {{"sender_id", gs().PlayerId},
                                                  {"realm", std::to_string(gs().Realm)},
                                                  {"text_msg", message_text_for_sending(text)}});
}

void send_join_leave(const std::string& pid, const std::string& alliance_id, int flag,
                     const std::string& position) {
    post_request(proto::Ep::joinLeaveAlliance, {{"pid", pid},
                                                {"allianceId", alliance_id},
                                                {"joinLeaveFlag", std::to_string(flag)},
                                                {"position", position}});
    // The reload is timed from the sending and not from the reply, so the table is asked for again
    // whether or not the server accepted the change.
    for (obj_alliance* a : eng::game().all<obj_alliance>())
        a->set_timer(obj_alliance::kReloadTimer, obj_alliance::kAfterChangeFrames);
    // The gold and new-place objects go along with Join and Leave, so none made for the old table
    // is left while the new one is awaited.
    remove_every<obj_join>();
    remove_every<obj_leave>();
    remove_every<obj_donateGold>();
    remove_every<obj_new_place>();
}

}  // namespace kv
