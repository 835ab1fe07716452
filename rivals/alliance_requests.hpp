// The requests of the alliance screens; each that is read returns the handle its caller keeps.
#pragma once

#include <string>

#include "core/server_request.hpp"

namespace kv {

RequestHandle get_all_alliances();

// A join request (pid, id, 1, ""), a leave (pid, id, -1, "") or a throw-out ("", id, -1, position).
// The reply is not read: the table is asked for again 5 frames later and its Join and Leave buttons go
// until that reply rebuilds them.
void send_join_leave(const std::string& pid, const std::string& alliance_id, int flag,
                     const std::string& position);

RequestHandle scr_getPositionAndNewPlayer();
// The Leader's or First Officer's answer, "accept" or "reject", to one join request; not read.
void accept_new_player(const std::string& applicant_id, const std::string& alliance_id,
                       const std::string& flag);

RequestHandle declare_war(const std::string& target_alliance_id);

RequestHandle get_my_alliance_info();
RequestHandle donate_gold(const std::string& gold);
RequestHandle withdraw_gold(const std::string& gold);
RequestHandle research_alliance_place(long long gold);

RequestHandle get_alliance_worth_points(const std::string& player_id, int lines);
RequestHandle get_alliance_military_points(const std::string& player_id, int lines);
// The wars: a body of "&hash=" alone.
RequestHandle getWars();

RequestHandle check_alliance_new_messages();
RequestHandle get_alliance_messages();
// Fire and forget: the board shows the message with its next poll.
void scr_send_alliance_message(const std::string& text);

}  // namespace kv
