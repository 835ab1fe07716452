#include "core/obj_askUpdate.hpp"

#include "core/obj_cancel.hpp"
#include "core/obj_exit.hpp"
#include "core/obj_q.hpp"

namespace kv {

void obj_askUpdate::on_create() {
    remove_every<obj_exit>();
    open_yes_cancel_prompt(*this, kTop, kButtonDx, kButtonDy);
    // The text is set after creation, so the forced case is known one frame later.
    set_timer(0, 1);
}

void obj_askUpdate::on_timer(int k) {
    if (k == 0 && text == kForcedQuestion) remove_every<obj_cancel>();
}

void obj_askUpdate::on_draw() {
    draw_prompt_panel(x, y + 50, y + 200, y + 60, text);
}

}  // namespace kv
