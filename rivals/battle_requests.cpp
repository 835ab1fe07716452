/*
 * Posts the requests for marches, recalls and battle reports, with the handle returned where the
 * reply is to be read. The realm is taken from the game state at each call; check_attacks and
 * update_battle_seen send none.
 */
#include "rivals/battle_requests.hpp"

#include "core/game_state.hpp"

namespace kv {

namespace {

std::string realm() {
    return std::to_string(gs().Realm);
}

}  // namespace

RequestHandle check_attacks(const std::string& player_id) {
    // noExecute goes as the table's constant, unencoded.
    return post_request(proto::Ep::checkAttacks, {{"pid", player_id}});
}

void execute_battle(int battle_id) {
    post_request(proto::Ep::executeBattle, {{"battleId", std::to_string(battle_id)}, {"realm", realm()}});
}

RequestHandle src_recall(int battle_id) {
    return post_request(proto::Ep::recallAttack,
                        {{"battleId", std::to_string(battle_id)}, {"realm", realm()}});
}

RequestHandle check_new_battles() {
    return post_request(proto::Ep::checkNewBattles, {{"playerid", gs().PlayerId}, {"realm", realm()}});
}

void update_battle_seen(const std::string& battle_id) {
    // The key is pId here, pid in check_attacks and playerid in check_new_battles; each is sent
    // exactly as spelt.
    post_request(proto::Ep::updateBattleSeen, {{"pId", gs().PlayerId}, {"battleId", battle_id}});
}

RequestHandle getAllBattles(int page) {
    return post_request(proto::Ep::getAllBattles, {{"realm", realm()}, {"pageNbr", std::to_string(page)}});
}

}  // namespace kv
