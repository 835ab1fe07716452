/*
 * An order runs through two timers and one reply. The post timer sends it and raises
 * question_exist; the reply or the 300-frame timeout lowers it again. A reply that the transport
 * delivers clears the dialog state and ends the object, and the two known texts also start a
 * message timer on the map's obj_plr, if one exists.
 */
#include "rivals/obj_request_attack.hpp"

#include "core/game_state.hpp"
#include "engine/core/game.hpp"
#include "map/obj_plr.hpp"

namespace kv {

RequestHandle send_attack(const std::string& target, const std::string& target_village, long long soldiers,
                          const std::string& distance) {
    const GameState& s = gs();
    // With no current village set, the order goes out from village "1".
    return post_request(proto::Ep::sendAttack, {{"attacking_pid", s.PlayerId},
                                                {"defending_pid", target},
                                                {"attack_army_sp", std::to_string(soldiers)},
                                                {"a_village_nbr", s.village.empty() ? "1" : s.village},
                                                {"d_village_nbr", target_village},
                                                {"realm", std::to_string(s.Realm)},
                                                {"distance", distance}});
}

void obj_request_attack::on_timer(int k) {
    if (k == kPostTimer) {
        send = 1;
        sendAttack = send_attack(attacking_pid, defending_pid, attack_army_sp, distance);
        gs().question_exist = 1;
        set_timer(kTimeoutTimer, kTimeoutFrames);
    } else if (k == kTimeoutTimer) {
        // No usable answer: the map is free again; a late answer is still acted on.
        gs().question_exist = 0;
        if (lost_) destroy();
    }
}

void obj_request_attack::on_http(const eng::HttpReply& r) {
    if (send != 1 || !sendAttack.is(r)) return;
    // A failed transport only sets lost_: the lock stays up until the timeout, which then destroys
    // the order.
    if (r.status != 0) {
        lost_ = true;
        return;
    }
    GameState& s = gs();
    s.q.clear();
    s.click.clear();
    s.question_exist = 0;
    set_timer(kTimeoutTimer, 0);
    obj_plr* map = game().first<obj_plr>();
    if (r.text == kSendAttackOK) {
        // Taken off on acceptance only: 120 spearmen less an order of 50 leaves 70.
        s.recruit_spearman -= int(attack_army_sp);
        if (map) map->set_timer(obj_plr::kArmySentTimer, kMessageFrames);
    } else if (r.text == kSendAttackNotOK) {
        if (map) map->set_timer(obj_plr::kOneAttackTimer, kMessageFrames);
    }
    // One order, one answer: whatever it was, this order is done.
    destroy();
}

}  // namespace kv
