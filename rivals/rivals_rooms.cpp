#include "rivals/rivals_rooms.hpp"

#include <utility>

#include "core/sounds.hpp"
#include "engine/core/game.hpp"
#include "rivals/objBackFromHighScore.hpp"
#include "rivals/obj_highscore.hpp"
#include "rivals/obj_recent_conv.hpp"
#include "rivals/obj_strongest_empires.hpp"

namespace kv {

namespace {

constexpr int kWidth = 640, kHeight = 480;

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
    g.add_room(std::move(messages));

    eng::RoomDef rankings = screen(kRankingsRoom);
    rankings.place<obj_strongest_empires>(0, 0);
    // Above the banner strip along the bottom.
    rankings.place<obj_highscore>(560, 390);
    rankings.place<objBackFromHighScore>(80, 390);
    g.add_room(std::move(rankings));
}

void goto_room(const char* name) {
    eng::Game& g = eng::game();
    int id = g.room_id(name);
    if (id >= 0) g.room_goto(id);
}

void leave_for_main_page() {
    audio_stop_sound(snd_game);
    goto_room(kMainRoom);
}

}  // namespace kv
