#include "map/obj_get_new_village.hpp"

#include "core/game_state.hpp"
#include "core/settings.hpp"
#include "engine/core/game.hpp"

namespace kv {

RequestHandle get_new_village(int slot) {
    const GameState& s = gs();
    return post_request(proto::Ep::getNewVillage, {{"pId", s.PlayerId},
                                                   {"villageid", std::to_string(slot == 0 ? 1 : slot)},
                                                   {"realm", std::to_string(s.Realm)}});
}

void obj_get_new_village::on_create() {
    // One payment, one village: while an earlier request waits, a second confirmation asks nothing.
    for (obj_get_new_village* other : game().all<obj_get_new_village>()) {
        if (other != this && other->pending()) {
            destroy();
            return;
        }
    }
    newvillage = get_new_village(gs().vid);
}

void obj_get_new_village::on_http(const eng::HttpReply& r) {
    if (!newvillage.is(r)) return;
    newvillage.clear();
    // A lost or refused request changes nothing; the object stays until its screen is left.
    if (r.status != 0 || is_no_connection(r.text) || r.text.find('|') == std::string::npos) return;
    GameState& s = gs();
    s.Realm = 1;
    s.FreeVillage = 0;
    ini_write_real(key::FreeVillage, 0);
    if (eng::Dialogs* d = game().services().dialogs) d->show_message(kColonisedText);
    s.vid = 0;
    s.village.clear();
    game().room_goto(game().room_id("rm_0"));
}

}  // namespace kv
