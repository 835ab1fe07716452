// What YES does under the dialogs that send soldiers (attack, relocate, and both rally-point kinds):
// one army order each, registered over the kinds' texts and pickers once those are registered.
#pragma once

#include <optional>
#include <string>

namespace kv {

// Where an order goes, as the order object holds it: the target, its village and the distance text.
struct ArmyOrderFields {
    std::string attacking_pid, defending_pid, distance;
};
// From the dialog kind, `click`, the own id and the dialog's arg1; nothing for a kind that sends none.
std::optional<ArmyOrderFields> army_order_fields(const std::string& q, const std::string& click,
                                                 const std::string& player_id, const std::string& arg1);

void register_army_orders();

}  // namespace kv
