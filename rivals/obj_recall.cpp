#include "rivals/obj_recall.hpp"

#include <string>

#include "core/assets_ids.hpp"
#include "core/game_state.hpp"
#include "core/obj_waiting.hpp"
#include "engine/core/game.hpp"
#include "map/obj_go_to_map.hpp"
#include "rivals/battle_requests.hpp"

namespace kv {

void obj_recall::on_create() {
    sprite_index = spr("spr_recall");
    image_speed = 0;
}

void obj_recall::on_release() {
    eng::Dialogs* d = game().services().dialogs;
    std::string question = kQuestionStart + std::to_string(recall_penalty(attackSpearmen)) + kQuestionEnd;
    if (!d || !d->show_question(question)) return;
    // One recall at a time: a second post would only overtake the first one's answer.
    if (go == 1) return;
    go = 1;
    recall = src_recall(attackID);
    gs().question_exist = 1;
    ShowWaiting("yes");
    set_timer(0, kLockFrames);
}

void obj_recall::on_timer(int k) {
    if (k != 0) return;
    // No "1" in time: the indicator goes with the lock, and a new confirmation may be sent.
    ShowWaiting("no");
    gs().question_exist = 0;
    go = 0;
}

void obj_recall::on_http(const eng::HttpReply& r) {
    if (!recall.ok(r) || r.text != "1" || go != 1) return;
    GameState& s = gs();
    bool home = attackerVillage < 2 ? s.village.empty() : s.village == std::to_string(attackerVillage);
    if (home) s.recruit_spearman += attackSpearmen;
    s.military_points -= recall_penalty(attackSpearmen);
    ShowWaiting("no");
    s.question_exist = 0;
    set_timer(0, 0);
    if (obj_go_to_map* m = game().first<obj_go_to_map>()) m->set_timer(0, 1);
    go = 0;
}

}  // namespace kv
