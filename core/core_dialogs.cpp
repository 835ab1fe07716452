#include "core/core_dialogs.hpp"

#include "core/dialog_actions.hpp"
#include "core/dialog_content.hpp"
#include "core/obj_Starting_Game.hpp"
#include "core/obj_q.hpp"
#include "engine/core/game.hpp"

namespace kv {

void register_core_dialogs() {
    DialogKindActions newgame;
    newgame.draw = [](const obj_q& d) {
        dialog_texts(d, txt(Txt::newgame_title), txt(Txt::newgame_explanation), txt(Txt::newgame_question));
    };
    // Into the training battle, as Start does; the dialog keeps its kind and the lock.
    newgame.yes = [](const YesInput&) {
        if (auto* start = eng::game().first<obj_Starting_Game>()) start->set_timer(3, 1);
    };
    register_dialog_kind(kind::newgame, newgame);

    DialogKindActions login;
    // No keyboard text is kept for it, as nothing raises it.
    login.draw = [](const obj_q& d) {
        dialog_texts(d, txt(Txt::login_title), txt(Txt::login_explanation, {""}), "");
    };
    register_dialog_kind(kind::login, login);
}

}  // namespace kv
