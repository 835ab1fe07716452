// The dialog texts and the purchase prices, read from content/dialog_texts.txt and content/prices.txt.
#pragma once

#include <initializer_list>
#include <string>

namespace kv {

// clang-format off
// Every text the dialogs, the picker, the pause and the purchases show, by its key in the file.
#define KV_DIALOG_TEXTS(X) \
    X(join_title) X(join_explanation) X(join_question) X(leave_title) X(leave_explanation) \
    X(leave_question) X(throwout_title) X(throwout_explanation) X(research_title) \
    X(research_explanation) X(research_question) X(donate_title) X(donate_explanation) \
    X(donate_question) X(withdraw_title) X(withdraw_explanation) X(withdraw_question) X(war_title) \
    X(war_explanation) X(war_question) X(attack_title) X(attack_explanation) X(relocate_title) \
    X(relocate_explanation) X(rally_title) X(enemy_rally_explanation) X(own_rally_explanation) \
    X(skeleton_title) X(skeleton_explanation) X(player_title) X(player_explanation) X(player_wall) \
    X(player_no_wall) X(player_protected) X(player_abandoned) X(rate_title) X(rate_explanation) \
    X(rate_question) X(newvillage_title) X(newvillage_explanation) X(colonise_message) X(newgame_title) \
    X(newgame_explanation) X(newgame_question) X(login_title) X(login_explanation) X(exit_question) \
    X(pause_label) X(picker_gold_left) X(picker_available_gold) X(picker_available_soldiers) \
    X(picker_no_villagers) X(picker_no_gold) X(picker_max_soldiers) X(hire_title) X(hire_explanation) \
    X(hire_no_gold) X(hire_question) X(shield_title) X(shield_explanation) X(shield_done) \
    X(shield_no_gold) X(shield_question) X(arrows_title) X(arrows_explanation) X(arrows_full) \
    X(arrows_no_gold) X(arrows_question) X(bow_title) X(bow_explanation) X(bow_done) X(bow_no_gold) \
    X(bow_question) X(range_title) X(range_explanation) X(range_no_gold) X(range_question) \
    X(speed_title) X(speed_explanation) X(speed_no_gold) X(speed_question) X(explosion_title) \
    X(explosion_explanation) X(explosion_no_gold) X(explosion_question) X(pitch_title) \
    X(pitch_explanation) X(pitch_full) X(pitch_no_gold) X(pitch_question) X(wall_title) \
    X(wall_explanation) X(wall_rebuild_question) X(wall_rebuild_no_gold) X(wall_built) X(wall_no_gold) \
    X(wall_question) X(house_title) X(house_explanation_1) X(house_explanation_2) X(house_explanation_3) \
    X(house_explanation_4) X(house_no_gold) X(house_question) X(house_upgrade_no_gold) X(house_max)

// Every price and limit of the purchases, by its key in the file.
#define KV_PRICES(X) \
    X(house_band_1) X(house_band_2) X(house_band_3) X(house_price_1) X(house_price_2) X(house_price_3) \
    X(house_price_4) X(house_max) X(tower_range) X(tower_speed) X(tower_explosion) X(wall_build) \
    X(wall_rebuild) X(pitch) X(pitch_max) X(arrow) X(arrows_max) X(shield) X(shield_full) X(bow) \
    X(bow_max) X(spearman) X(colony_gold) X(colony_villagers) X(colony_soldiers)
// clang-format on

#define KV_ENUM_ENTRY(name) name,
enum class Txt { KV_DIALOG_TEXTS(KV_ENUM_ENTRY) };
enum class Price { KV_PRICES(KV_ENUM_ENTRY) };
#undef KV_ENUM_ENTRY

// Reads both files of a content folder. False with "file:line: why" on a missing file, a malformed
// line, an unknown or doubled key or a key left out; what was loaded before stays in use then.
bool load_dialog_content(const std::string& content_dir, std::string* error);
// One file's text each; file names the source in error messages.
bool parse_dialog_texts(const std::string& text, const std::string& file, std::string* error);
bool parse_prices(const std::string& text, const std::string& file, std::string* error);

// A text as the file gives it. Until something was loaded the build's content folder is read; a
// broken file there stops the game with its message, as nothing can be shown without it.
const std::string& txt(Txt id);
// The text with {1}, {2}, ... replaced by the values in order (inserted values are not scanned again).
std::string txt(Txt id, std::initializer_list<std::string> values);
long long price(Price id);

// The key of an entry, as the file spells it.
const char* txt_key(Txt id);
const char* price_key(Price id);

}  // namespace kv
