#include "core/account.hpp"

#include <cstdio>

#include "engine/core/game.hpp"

namespace kv {

std::string generatenewplayer(const std::string& what) {
    if (what != "id") return "";
    eng::Game& g = eng::game();
    int n = g.services().random ? g.services().random->whole(0, 9000) : 0;
    eng::LocalTime t;
    if (g.services().clock) t = g.services().clock->local();
    char buf[64];
    std::snprintf(buf, sizeof buf, "%dKV%04d%02d%02d%02d%02d%02d", n, t.year, t.month, t.day, t.hour,
                  t.minute, t.second);
    return buf;
}

}  // namespace kv
