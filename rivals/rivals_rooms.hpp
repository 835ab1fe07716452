// The screens of the messages, the rankings and the alliances, and the way out of them back to the main
// page.
#pragma once

namespace eng {
class Game;
}

namespace kv {

inline constexpr const char* kMessagesRoom = "rm_messages";
inline constexpr const char* kRankingsRoom = "rmHighScore";
inline constexpr const char* kAllianceRoom = "rm_alliance";
inline constexpr const char* kMyAllianceRoom = "rm_my_alliance";
inline constexpr const char* kAllianceRankingRoom = "rm_alliance_ranking";
inline constexpr const char* kAllianceBoardRoom = "rm_alliance_msg";
inline constexpr const char* kMainRoom = "rm_0";

void add_rivals_rooms(eng::Game& g);

// Goes to the named room at the end of the frame; a room the game lacks changes nothing.
void goto_room(const char* name);

// Escape and the Back key on these screens: the main page's music stops and the main page comes back.
void leave_for_main_page();

}  // namespace kv
