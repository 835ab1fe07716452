#include "core/obj_exit.hpp"

#include "core/dialog_content.hpp"
#include "core/obj_askUpdate.hpp"
#include "core/obj_q.hpp"

namespace kv {

void obj_exit::on_create() {
    // Only what stands live goes; a dialog frozen under the pause comes back when the pause ends.
    remove_every<obj_askUpdate>();
    open_yes_cancel_prompt(*this, kTop, kButtonDx, kButtonDy);
}

void obj_exit::on_draw() {
    draw_prompt_panel(x, y - 10, y + 140, y, txt(Txt::exit_question));
}

}  // namespace kv
