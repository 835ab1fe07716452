// The game's screens fed any replies: a room is entered, every request it makes is answered with the
// input's texts, the pointer taps somewhere and the frames are drawn. This reaches the readers that live
// in the screens themselves (the own alliance, the wars table, the boards, the help pages, the map's
// regions and rally points, the march and battle lists) and what the screens do with what the list readers
// hand them. Bytes: the room, the level, the tap's x and y, then the replies split at NUL, in request order;
// the last one answers every later request.
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "core/game_state.hpp"
#include "core/rm_help.hpp"
#include "engine/core/types.hpp"
#include "map/rmtest.hpp"
#include "rivals/obj_battle_history.hpp"
#include "rivals/obj_check_attacks.hpp"
#include "rivals/rivals_rooms.hpp"
#include "rivals/rm_battles.hpp"
#include "tests/support/game_world.hpp"
#include "village/rm_tasks.hpp"
#include "village/rm_village.hpp"

namespace {

// Says yes to every question and types the next reply into every prompt; keeps nothing, so a long run
// does not grow.
class AnsweringDialogs : public eng::Dialogs {
  public:
    std::string typed;
    void show_message(const std::string&) override {}
    bool show_question(const std::string&) override { return true; }
    std::string get_string(const std::string&, const std::string&) override { return typed; }
    int get_string_async(const std::string&, const std::string&) override {
        pending_.push_back({++last_id_, true, typed});
        return last_id_;
    }
    std::vector<eng::DialogReply> poll() override { return std::exchange(pending_, {}); }

  private:
    std::vector<eng::DialogReply> pending_;
    int last_id_ = 0;
};

// The main page's march list and battles button, which the start screen only makes after a log-in.
constexpr const char* kMainPartsRoom = "fuzz_main_parts";

struct Screens : kvtest::GameWorld {
    AnsweringDialogs dialogs;
    Screens() {
        wire(dialogs);
        add_game_rooms();
        eng::RoomDef parts;
        parts.name = kMainPartsRoom;
        parts.place<kv::obj_check_attacks>(kv::obj_check_attacks::kX, kv::obj_check_attacks::kY);
        parts.place<kv::obj_battle_history>(500, 400);
        game().add_room(std::move(parts));
        start();
    }
};

const char* const kRooms[] = {kv::kMainRoom,          kv::kVillageRoom,    kv::kTasksRoom,
                              kv::kHelpRoom,          kv::kMessagesRoom,   kv::kRankingsRoom,
                              kv::kAllianceRoom,      kv::kMyAllianceRoom, kv::kAllianceRankingRoom,
                              kv::kAllianceBoardRoom, kv::kMapRoom,        kv::kBattlesRoom,
                              kMainPartsRoom};
// Frames before the tap and after it; the map loads its four regions one after another, then its rally
// points after a delay, and the battles button cycles its report, so they run longer.
constexpr int kFramesEach = 4, kLongFrames = 32;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 4) return 0;
    static Screens* w = new Screens;  // kept for the whole run: building the game is the slow part
    const char* room = kRooms[data[0] % std::size(kRooms)];
    const int level = int(data[1] % 30) - 2;
    const double tap_x = data[2] * 640.0 / 256, tap_y = data[3] * 480.0 / 256;
    const std::string text(reinterpret_cast<const char*>(data) + 4, size - 4);

    std::vector<std::string> replies;
    for (std::size_t at = 0;;) {
        const std::size_t cut = text.find('\0', at);
        replies.push_back(text.substr(at, cut == std::string::npos ? std::string::npos : cut - at));
        if (cut == std::string::npos) break;
        at = cut + 1;
    }
    w->http.clear();
    w->http.clear_rules();
    for (std::size_t i = 0; i + 1 < replies.size(); ++i) w->http.answer_next("", replies[i]);
    w->http.answer_all("", replies.back());
    w->dialogs.typed = replies.front();

    kv::reset_game_state();
    kv::gs().PlayerId = "77KV20240307090502";
    kv::gs().name = "Aldren";
    kv::gs().lvl = level;
    // The village's place in the world, from the tap, so the map starts on any region.
    kv::gs().X = int(tap_x * 12.5);
    kv::gs().Y = int(tap_y * 12.5);
    eng::Game& g = w->game();
    const bool map = std::string(room) == kv::kMapRoom, parts = std::string(room) == kMainPartsRoom;
    if (map) g.room_set_view(g.room_id(room), 0, kv::entry_view(kv::gs().X, kv::gs().Y));
    g.room_goto(g.room_id(room));
    w->run(map || parts ? kLongFrames : kFramesEach);
    w->world.tap(tap_x, tap_y);
    w->run(kFramesEach);
    return 0;
}
