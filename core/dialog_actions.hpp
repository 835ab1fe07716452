// What each dialog kind does, registered by the subsystem that owns the kind, so that the question
// dialog, YES, CANCEL and the picker never reach up into the screens that raise them.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kv {

class obj_q;
class obj_yes;

// What YES's action gets: the dialog it closes (null when none stands) and the picker's amounts.
struct YesInput {
    const obj_q* dialog = nullptr;
    bool picked = false;  // a picker stands
    int number = 0;       // its count, 0 without one
    long long gold = 0;   // for hiring the gold it leaves; `money` without a picker
};

// One kind's handlers; any of them may be left out.
struct DialogKindActions {
    // Draws the kind's texts; font, centring and hanging are set, the colour is the caller's to set.
    std::function<void(const obj_q&)> draw;
    // YES has just been made under this kind's dialog: the picker, where the kind has one.
    std::function<void(obj_yes&)> yes_made;
    // With the buttons: what stands beside or in YES's place, or YES taken away.
    std::function<void(obj_q&, obj_yes&)> buttons;
    // With the buttons and every step after: takes YES (and the picker) away while the state refuses.
    std::function<void(const obj_q&)> gate;
    // YES's action. Without one YES uploads the village and empties `q` and `click`, as for a purchase.
    // The owner's screen objects go here: the houses (obj_house, obj_back) after a house purchase; the
    // alliance screen (obj_goToMyAlliance, obj_alliance, obj_removePlayer) after leaving.
    std::function<void(const YesInput&)> yes;
};

// Hooks that act on every dialog, whatever its kind. Each subsystem adds its own.
struct DialogHooks {
    // A question dialog's creation: the village menus' buttons go (obj_buy_shield ... obj_build_house).
    std::vector<std::function<void()>> dialog_created;
    // After CANCEL and YES are made, for every kind: the main page's level-26 colonisation rule.
    std::vector<std::function<void(obj_q&, obj_yes&)>> buttons_made;
    // YES made under a question dialog: true takes it away again (the house gate).
    std::vector<std::function<bool()>> yes_withheld;
    // CANCEL's sweep, after its own: the info buttons, the barrack's hire button (obj_hire_spearman).
    std::vector<std::function<void()>> cancelled;
    // The alliance treasury the withdraw picker offers; nothing while no alliance screen stands.
    std::function<std::optional<long long>()> alliance_gold;
};

// Registers a kind's handlers, replacing any earlier ones of the same kind.
void register_dialog_kind(const std::string& kind, DialogKindActions actions);
// The kind's handlers, or null for a kind nobody registered.
const DialogKindActions* dialog_kind(const std::string& kind);
DialogHooks& dialog_hooks();
// Forgets every kind and hook, before the game registers its parts again.
void clear_dialog_actions();

// The endings YES's actions share: q and click emptied and the lock released; or q and click emptied
// with the upload made, whose waiting indicator holds the lock until the server has the new state.
void clear_dialog_state();
void end_with_upload();

// Opens a page in the browser, where the device has one.
void open_page(const std::string& url);

// The picker midway between CANCEL and YES, for the kinds that send soldiers or gold.
void make_picker_under_dialog(const obj_yes& yes);
// A kind that sends soldiers: its texts, the picker, and no YES while there is no soldier to send.
DialogKindActions soldier_dialog(std::function<void(const obj_q&)> draw);
// Takes the dialog's YES away (neither drawn nor pressable) unless it is gone already.
void withhold_yes(obj_yes& yes);

}  // namespace kv
