/*
 * Builds a room with two objects and moves it into the game under kHelpRoom, the name obj_rules
 * goes to.
 */
#include "core/rm_help.hpp"

#include "core/obj_info.hpp"
#include "core/obj_question_suggestion.hpp"

namespace kv {

void add_help_room(eng::Game& g) {
    eng::RoomDef r;
    r.name = kHelpRoom;
    r.width = 640;
    r.height = 480;
    r.place<obj_info>(0, 0);
    r.place<obj_question_suggestion>(HelpPlaces::kSuggestionX, HelpPlaces::kSuggestionY);
    g.add_room(std::move(r));
}

}  // namespace kv
