#include "core/obj_input.hpp"

#include "core/game_state.hpp"
#include "engine/core/game.hpp"

namespace kv {

void obj_input::on_create() {
    set_timer(0, kOpenFrames);
}

void obj_input::on_timer(int k) {
    if (k != 0) return;
    if (eng::Dialogs* d = game().services().dialogs) prompt = d->get_string_async(kAskName, "");
}

void obj_input::on_dialog(const eng::DialogReply& r) {
    if (prompt == 0 || r.id != prompt) return;
    // A closed prompt reports the empty text, as the typed-in one would.
    gs().name = r.ok ? r.text : "";
    destroy();
}

}  // namespace kv
