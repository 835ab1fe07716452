/*
 * Reads and writes single settings keys through the current game's settings service. Without a
 * game or a service, reads return the caller's default and writes do nothing, so callers need no
 * check of their own.
 */
#include "core/settings.hpp"

#include "engine/core/game.hpp"
#include "protocol/player_id.hpp"

namespace kv {

namespace {
eng::Settings* store() {
    eng::Game* g = eng::Game::current();
    return g ? g->services().settings : nullptr;
}
}  // namespace

std::string ini_read_string(const std::string& k, const std::string& def) {
    eng::Settings* s = store();
    return s ? s->read_text(kSettingsSection, k, def) : def;
}

double ini_read_real(const std::string& k, double def) {
    eng::Settings* s = store();
    return s ? s->read_number(kSettingsSection, k, def) : def;
}

void ini_write_string(const std::string& k, const std::string& value) {
    if (eng::Settings* s = store()) s->write_text(kSettingsSection, k, value);
}

void ini_write_real(const std::string& k, double value) {
    if (eng::Settings* s = store()) s->write_number(kSettingsSection, k, value);
}

std::string ini_read_player_id() {
    std::string id = ini_read_string(key::PlayerId, "");
    // Text that fails the check comes back empty, so callers handle a missing and a damaged id
    // alike.
    return proto::valid_player_id(id) ? id : std::string();
}

}  // namespace kv
