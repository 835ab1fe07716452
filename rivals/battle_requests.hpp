// The requests of the march list, the recall and the battle reports; each returns the handle its caller
// keeps, the fire-and-forget ones nothing.
#pragma once

#include <string>

#include "core/server_request.hpp"

namespace kv {

RequestHandle check_attacks(const std::string& player_id);
// Asks the server to settle a march whose time is up; the reply is not read.
void execute_battle(int battle_id);
RequestHandle src_recall(int battle_id);
RequestHandle check_new_battles();
// Marks a report seen; the reply is not read.
void update_battle_seen(const std::string& battle_id);
RequestHandle getAllBattles(int page);

}  // namespace kv
