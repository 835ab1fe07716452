/*
 * Looks for a live obj_q or obj_exit; without a current game the answer is false.
 */
#include "core/question_dialog.hpp"

#include "core/obj_exit.hpp"
#include "core/obj_q.hpp"
#include "engine/core/game.hpp"

namespace kv {

bool question_dialog_open() {
    eng::Game* g = eng::Game::current();
    return g && (g->exists<obj_q>() || g->exists<obj_exit>());
}

}  // namespace kv
