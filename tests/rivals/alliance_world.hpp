// The alliance screen entered at a level, with shorthands for its table's reply, its buttons and YES.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "core/obj_yes.hpp"
#include "rivals/obj_alliance.hpp"
#include "rivals/obj_join.hpp"
#include "rivals_world.hpp"

namespace rtest {

using namespace kv;

// Five records; the player is in the alliance own (0 for none), whose treasury is 5000; Red is full.
// Blue's members are blue (a one-character name is an empty place), the others have their Leader only.
inline std::string table(int own, const std::string& blue = "Leader1|Officer1|M") {
    std::string s;
    for (int id = 1; id <= 5; ++id) {
        if (id > 1) s += "~";
        s += std::to_string(id) + "|" + (id == 2 ? "0" : "3") + "|" + (id == own ? "5000" : "-1");
        s += id == 1 ? "|" + blue : "|Leader" + std::to_string(id);
        s += "|||||||||";
    }
    return s;
}

struct AllianceScreen : RivalsWorld {
    AllianceScreen(int lvl = 12) {
        gs().lvl = lvl;
        enter(kAllianceRoom);
    }
    obj_alliance* t() { return game().first<obj_alliance>(); }
    void reply(const std::string& text) {
        answer("getAllAlliancesR.php", text);
        run(3);
    }
    obj_join* join(const std::string& id) {
        for (obj_join* j : game().all<obj_join>())
            if (j->allianceId == id) return j;
        return nullptr;
    }
    void tap(const eng::Instance* i) { world.tap(i->x, i->y); }
    // Taps YES once the dialog has its buttons, and lets YES and what it starts act.
    void yes() {
        run(10);
        ASSERT_TRUE(game().exists<obj_yes>());
        tap(game().first<obj_yes>());
        run(5);
    }
};

}  // namespace rtest
