/*
 * Builds the six 640 by 480 screens of the messages, rankings and alliances as room definitions,
 * hands each to the game, and moves between rooms by name. add_rivals_rooms has to run before
 * goto_room can reach one of these screens, because goto_room looks the name up in the running
 * game. Both take the names from the constants in the header, so the two sides cannot drift apart.
 * leave_for_main_page is goto_room with the music stopped first.
 */
#include "rivals/rivals_rooms.hpp"

#include <utility>

#include "core/sounds.hpp"
#include "engine/core/game.hpp"
#include "rivals/objBackFromHighScore.hpp"
#include "rivals/obj_alliance.hpp"
#include "rivals/obj_alliance_ranking.hpp"
#include "rivals/obj_back_from_alliance_ranking.hpp"
#include "rivals/obj_getMyAllianceInfo.hpp"
#include "rivals/obj_get_alliance_msg.hpp"
#include "rivals/obj_get_wars.hpp"
#include "rivals/obj_highscore.hpp"
#include "rivals/obj_military_alliance.hpp"
#include "rivals/obj_recent_conv.hpp"
#include "rivals/obj_send_alliance_msg.hpp"
#include "rivals/obj_strongest_alliance.hpp"
#include "rivals/obj_strongest_empires.hpp"

namespace kv {

namespace {

constexpr int kWidth = 640, kHeight = 480;
// The alliance table's button to the rankings, below the table on the left.
constexpr double kAllianceRankingX = 90, kAllianceRankingY = 430;
// The alliance rankings' way back, under the wars table.
// The board's send button, in the bottom band the messages keep clear of.
constexpr double kBoardSendX = 580, kBoardSendY = 440;
constexpr double kAllianceRankingBackX = 320, kAllianceRankingBackY = 440;

// Gives the rooms here their common size and background; the caller places the objects and then
// moves the result into the game.
eng::RoomDef screen(const char* name) {
    eng::RoomDef r;
    r.name = name;
    r.width = kWidth;
    r.height = kHeight;
    r.colour = eng::make_colour(24, 28, 36);
    return r;
}

}  // namespace

void add_rivals_rooms(eng::Game& g) {
    eng::RoomDef messages = screen(kMessagesRoom);
    messages.place<obj_recent_conv>(0, 0);
    // The definition is moved from here, so all its objects have to be placed before this line.
    g.add_room(std::move(messages));

    eng::RoomDef rankings = screen(kRankingsRoom);
    rankings.place<obj_strongest_empires>(0, 0);
    // Above the banner strip along the bottom.
    rankings.place<obj_highscore>(560, 390);
    rankings.place<objBackFromHighScore>(80, 390);
    g.add_room(std::move(rankings));

    eng::RoomDef alliances = screen(kAllianceRoom);
    alliances.place<obj_alliance>(0, 0);
    alliances.place<obj_alliance_ranking>(kAllianceRankingX, kAllianceRankingY);
    g.add_room(std::move(alliances));

    eng::RoomDef mine = screen(kMyAllianceRoom);
    mine.place<obj_getMyAllianceInfo>(0, 0);
    g.add_room(std::move(mine));

    eng::RoomDef ranking = screen(kAllianceRankingRoom);
    ranking.place<obj_strongest_alliance>(0, 0);
    ranking.place<obj_military_alliance>(0, 0);
    ranking.place<obj_get_wars>(0, 0);
    ranking.place<obj_back_from_alliance_ranking>(kAllianceRankingBackX, kAllianceRankingBackY);
    g.add_room(std::move(ranking));

    eng::RoomDef board = screen(kAllianceBoardRoom);
    board.place<obj_get_alliance_msg>(0, 0);
    board.place<obj_send_alliance_msg>(kBoardSendX, kBoardSendY);
    g.add_room(std::move(board));
}

void goto_room(const char* name) {
    eng::Game& g = eng::game();
    // A name the game does not know gives a negative id, which must not reach room_goto.
    int id = g.room_id(name);
    if (id >= 0) g.room_goto(id);
}

void leave_for_main_page() {
    // The music stops even when the main room is missing and goto_room does nothing.
    audio_stop_sound(snd_game);
    goto_room(kMainRoom);
}

}  // namespace kv
