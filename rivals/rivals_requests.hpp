// The requests of the private messages and the player rankings; each returns the handle its caller keeps.
#pragma once

#include <string>

#include "core/server_request.hpp"

namespace kv {

RequestHandle check_new_messages();
RequestHandle get_rec_conv();
RequestHandle get_player_messages(const std::string& other_pid);
// Fire and forget: the reply is not read.
void scr_send_message(const std::string& receiver_id, const std::string& text);

RequestHandle get_score_by_id(const std::string& player_id, int lines);
RequestHandle get_strongest_empires(const std::string& player_id, int lines);

}  // namespace kv
