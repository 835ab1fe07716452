#include "core/obj_notification.hpp"

#include "core/game_state.hpp"
#include "core/server_request.hpp"
#include "core/settings.hpp"
#include "engine/core/game.hpp"

namespace kv {

namespace pe = eng::platform_event;

void obj_notification::on_create() {
    gs().reg_id = ini_read_string(key::Reg, "");
    eng::Os* os = game().services().os;
    // Push needs a phone; the desktop keeps its notifications in its own layer.
    if (!os || os->kind() == eng::OsKind::Desktop) {
        destroy();
        return;
    }
    // The platform answers with a registration event, the same id again once it has one.
    if (eng::Platform* p = game().services().platform) p->push_register();
}

void obj_notification::on_platform(const eng::PlatformEvent& e) {
    if (e.kind != pe::push_register) return;  // a notification that arrived meanwhile: nothing to do
    auto field = [&](const char* k) {
        auto it = e.data.find(k);
        return it == e.data.end() ? std::string() : it->second;
    };
    if (field(pe::status) != pe::status_success) return;
    const std::string id = field(pe::id);
    if (id.empty()) return;
    GameState& s = gs();
    if (id != s.reg_id) {
        s.reg_id = id;
        ini_write_string(key::Reg, id);
        post_request(proto::Ep::addpush, {{"reg_id", id}});
    } else {
        set_timer(kUpdateTimer, kUpdateFrames);
    }
}

void obj_notification::on_timer(int k) {
    if (k != kUpdateTimer) return;
    GameState& s = gs();
    s.PlayerId = ini_read_player_id();
    post_request(proto::Ep::updatepush, {{"reg_id", s.reg_id}, {"name", s.name}, {"playerid", s.PlayerId}});
}

}  // namespace kv
