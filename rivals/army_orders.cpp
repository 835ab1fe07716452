/*
 * Gives four dialog kinds one shared YES action, which turns the open dialog's state into an army
 * order. The kind in q decides how click and arg1 are read; army_order_fields does that on plain
 * strings, and order_yes copies the result into a new obj_request_attack.
 */
#include "rivals/army_orders.hpp"

#include "core/dialog_actions.hpp"
#include "core/dialog_kinds.hpp"
#include "core/game_state.hpp"
#include "core/obj_q.hpp"
#include "engine/core/game.hpp"
#include "map/village_details.hpp"
#include "rivals/obj_request_attack.hpp"

namespace kv {

namespace {

// A rally order names the point and no village.
constexpr const char* kRallyVillage = "-1";

void order_yes(const YesInput& in) {
    const GameState& s = gs();
    const auto fields = army_order_fields(s.q, s.click, s.PlayerId, in.dialog ? in.dialog->arg1 : "");
    // A kind without fields or a number below 1 makes no order, yet the dialog state is cleared
    // all the same.
    if (fields && in.number > 0) {
        obj_request_attack* order = eng::game().create<obj_request_attack>(0, 0);
        order->attacking_pid = fields->attacking_pid;
        order->defending_pid = fields->defending_pid;
        order->distance = fields->distance;
        order->attack_army_sp = in.number;
        order->set_timer(obj_request_attack::kPostTimer, obj_request_attack::kPostFrames);
    }
    clear_dialog_state();
}

}  // namespace

std::optional<ArmyOrderFields> army_order_fields(const std::string& q, const std::string& click,
                                                 const std::string& player_id, const std::string& arg1) {
    if (q == kind::attack) {
        // Only an attack packs target, village and distance together in click; for the other kinds
        // click is the distance alone.
        const AttackTarget t = split_attack_target(click);
        return ArmyOrderFields{t.pid, t.village_nbr, t.distance};
    }
    if (q == kind::relocate) return ArmyOrderFields{player_id, arg1, click};
    if (q == kind::donateArmyToRP || q == kind::showEnemyRP)
        return ArmyOrderFields{arg1, kRallyVillage, click};
    return std::nullopt;
}

void register_army_orders() {
    for (const char* k : {kind::attack, kind::relocate, kind::donateArmyToRP, kind::showEnemyRP}) {
        const DialogKindActions* known = dialog_kind(k);
        // Starting from a copy of the registered actions replaces yes and keeps the rest; a kind
        // not yet registered gets yes alone.
        DialogKindActions actions = known ? *known : DialogKindActions{};
        actions.yes = order_yes;
        register_dialog_kind(k, std::move(actions));
    }
}

}  // namespace kv
