/*
 * Makes guest ids, decides whether one may still be replaced, checks e-mail addresses and shows
 * the modal prompts. The PlayerIdPlayed setting ties the id functions together:
 * note_download_accepted sets it to "1", and from then on guest_id_replaceable answers false. The
 * prompts go through the current game's dialogs service and cope with its absence.
 */
#include "core/account.hpp"

#include <cstdio>

#include "core/game_state.hpp"
#include "core/settings.hpp"
#include "engine/core/game.hpp"

namespace kv {

std::string generatenewplayer(const std::string& what) {
    if (what != "id") return "";
    eng::Game& g = eng::game();
    // Without a random service the number is 0, and without a clock the time is a default
    // LocalTime. The number is not padded but the time fields are: 42 in month 5 starts with
    // "42KV", then the four-digit year and "05".
    int n = g.services().random ? g.services().random->whole(0, 9000) : 0;
    eng::LocalTime t;
    if (g.services().clock) t = g.services().clock->local();
    char buf[64];
    std::snprintf(buf, sizeof buf, "%dKV%04d%02d%02d%02d%02d%02d", n, t.year, t.month, t.day, t.hour,
                  t.minute, t.second);
    return buf;
}

bool guest_id_replaceable() {
    // Fewer than 4 characters: no address registered.
    return gs().Email.size() < 4 && ini_read_string(key::PlayerIdPlayed, "") != "1";
}

void note_download_accepted() {
    // The test saves rewriting the setting on later downloads.
    if (ini_read_string(key::PlayerIdPlayed, "") != "1") ini_write_string(key::PlayerIdPlayed, "1");
}

void start_again_as_new_guest() {
    // Cleared in the state too: what is saved on the way out must not bring the old id back.
    gs().PlayerId.clear();
    ini_write_string(key::PlayerId, "");
    eng::game().game_restart();
}

bool email_is_valid(const std::string& address) {
    if (address.size() < 5 || address.size() > 39) return false;
    for (char c : address) {
        // Where char is signed, bytes of non-ASCII letters would be negative and fail the blank
        // test below.
        auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u == 0x7f) return false;
    }
    std::size_t at = address.find('@');
    if (at == std::string::npos || at == 0 || address.find('@', at + 1) != std::string::npos) return false;
    const std::string domain = address.substr(at + 1);
    // Every part of the domain holds text: "mail.example" yes, ".com", "mail." and "a..b" no.
    if (domain.find('.') == std::string::npos) return false;
    // The dot found above proves the domain is not empty, which front() and back() need.
    if (domain.front() == '.' || domain.back() == '.') return false;
    return domain.find("..") == std::string::npos;
}

std::string fit_message_box(const std::string& text) {
    std::size_t chars = 0, end = 0;
    int lines = 1;
    for (; end < text.size(); ++end) {
        unsigned char c = static_cast<unsigned char>(text[end]);
        if ((c & 0xC0) == 0x80) continue;  // inside a character
        if (chars == kMessageMostChars) break;
        if (c == '#' && ++lines > kMessageMostLines) break;
        ++chars;
    }
    if (end == text.size()) return text;
    return text.substr(0, end) + "...";
}

void show_message(const std::string& text) {
    eng::Game* g = eng::Game::current();
    if (g && g->services().dialogs) g->services().dialogs->show_message(fit_message_box(text));
}

std::string get_string(const std::string& question, const std::string& def) {
    eng::Game* g = eng::Game::current();
    if (!g || !g->services().dialogs) return "";
    return g->services().dialogs->get_string(question, def);
}

}  // namespace kv
