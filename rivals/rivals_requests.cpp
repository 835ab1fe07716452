/*
 * Each request function builds one post from the player's id and its arguments, and most return
 * the handle by which a caller recognises the reply; scr_send_message returns none, so its caller
 * can't match an answer. The message posts carry the realm, the two rankings don't.
 */
#include "rivals/rivals_requests.hpp"

#include "core/game_state.hpp"
#include "rivals/message_lists.hpp"

namespace kv {

namespace {

std::string realm() {
    return std::to_string(gs().Realm);
}

}  // namespace

RequestHandle check_new_messages() {
    return post_request(proto::Ep::checkNewMessages, {{"pid", gs().PlayerId}, {"realm", realm()}});
}

RequestHandle get_rec_conv() {
    return post_request(proto::Ep::getRecentConversations, {{"pid", gs().PlayerId}, {"realm", realm()}});
}

RequestHandle get_player_messages(const std::string& other_pid) {
    return post_request(proto::Ep::getPlayerMessages67,
                        {{"pid", gs().PlayerId}, {"otherPid", other_pid}, {"realm", realm()}});
}

void scr_send_message(const std::string& receiver_id, const std::string& text) {
    // The text goes through message_text_for_sending here, so callers needn't convert it
    // themselves.
    post_request(proto::Ep::sendMessage, {{"sender_id", gs().PlayerId},
                                          {"receiver_id", receiver_id},
                                          {"realm", realm()},
                                          {"text_msg", message_text_for_sending(text)}});
}

// Shares its signature with get_strongest_empires, so that a PlayerRanking can take either as its
// ask function.
RequestHandle get_score_by_id(const std::string& player_id, int lines) {
    return post_request(proto::Ep::getRankingMilitaryPts,
                        {{"playerid", player_id}, {"no_lines", std::to_string(lines)}});
}

RequestHandle get_strongest_empires(const std::string& player_id, int lines) {
    return post_request(proto::Ep::getRankingEmpirePts,
                        {{"playerid", player_id}, {"no_lines", std::to_string(lines)}});
}

}  // namespace kv
