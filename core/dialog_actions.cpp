/*
 * Keeps one table of dialog kinds and hooks for the whole program, with the endings and building
 * blocks that handlers share. Subsystems fill it through register_dialog_kind and dialog_hooks,
 * and dialog_kind looks a kind up by name.
 */
#include "core/dialog_actions.hpp"

#include <map>
#include <utility>

#include "core/game_state.hpp"
#include "core/obj_plus_minus.hpp"
#include "core/obj_q.hpp"
#include "core/obj_send_and_save.hpp"
#include "core/obj_yes.hpp"
#include "engine/core/game.hpp"

namespace kv {

namespace {

struct Table {
    std::map<std::string, DialogKindActions> kinds;
    DialogHooks hooks;
};

Table& table() {
    static Table t;
    return t;
}

}  // namespace

void register_dialog_kind(const std::string& kind, DialogKindActions actions) {
    table().kinds[kind] = std::move(actions);
}

// The pointer leads into the table itself. Registering other kinds leaves it valid, as map entries
// do not move, but clear_dialog_actions ends it.
const DialogKindActions* dialog_kind(const std::string& kind) {
    auto it = table().kinds.find(kind);
    return it == table().kinds.end() ? nullptr : &it->second;
}

DialogHooks& dialog_hooks() {
    return table().hooks;
}

void clear_dialog_actions() {
    table() = Table{};
}

void clear_dialog_state() {
    GameState& s = gs();
    s.q.clear();
    s.click.clear();
    s.question_exist = 0;
}

void end_with_upload() {
    eng::game().create<obj_send_and_save>(0, 0);
    gs().q.clear();
    gs().click.clear();
}

void open_page(const std::string& url) {
    if (eng::Browser* b = eng::game().services().browser) b->open(url);
}

void make_picker_under_dialog(const obj_yes& yes) {
    const obj_q* dialog = eng::game().first<obj_q>();
    // Without a dialog its x is worked out from YES, as kButtonDx to the left of it.
    eng::game().create<obj_plus_minus>(dialog ? dialog->x : yes.x - obj_q::kButtonDx, yes.y);
}

void withhold_yes(obj_yes& yes) {
    // Several handlers may withhold the same YES, so one already destroyed is left alone.
    if (yes.alive()) yes.destroy();
}

DialogKindActions soldier_dialog(std::function<void(const obj_q&)> draw) {
    DialogKindActions k;
    k.draw = std::move(draw);
    k.yes_made = make_picker_under_dialog;
    // The soldier count is read when the buttons are made, not when the kind is registered.
    k.buttons = [](obj_q&, obj_yes& yes) {
        if (gs().recruit_spearman <= 0) withhold_yes(yes);
    };
    return k;
}

}  // namespace kv
