// A headless game for the world-map scenarios: a bare first room, the map room, fake services and
// region lists made to measure.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/services/fake_dialogs.hpp"
#include "map/map_region.hpp"
#include "map/obj_plr.hpp"
#include "map/rmtest.hpp"
#include "tests/support/game_world.hpp"

namespace maptest {

// Where the list puts slot vid: on a grid inside its region.
inline long long slot_x(int vid) {
    const int k = (vid - 1) % kv::kSlotsPerRegion, region = (vid - 1) / kv::kSlotsPerRegion + 1;
    return ((region - 1) % 2) * kv::kRegionSplitX + 150 + (k % 19) * 200;
}
inline long long slot_y(int vid) {
    const int k = (vid - 1) % kv::kSlotsPerRegion, region = (vid - 1) / kv::kSlotsPerRegion + 1;
    return ((region - 1) / 2) * kv::kRegionSplitY + 150 + (k / 19) * 250;
}

// One village record as the server writes it.
inline std::string village_record(int vid, const std::string& name = "", int protection = 0,
                                  int alliance = 0) {
    return std::to_string(vid) + "," + name + ",0," + std::to_string(protection) + "," +
           std::to_string(alliance) + "," + std::to_string(slot_x(vid)) + "," + std::to_string(slot_y(vid));
}

// A whole region's list: its 200 slots, all neutral but those named in owned (vid, name), then its house.
inline std::string region_list(int region, const std::vector<std::pair<int, std::string>>& owned = {}) {
    std::string out;
    for (int vid = kv::first_slot(region); vid <= kv::last_slot(region); ++vid) {
        std::string name;
        for (const auto& o : owned)
            if (o.first == vid) name = o.second;
        out += village_record(vid, name) + "|";
    }
    const std::string r = std::to_string(region);
    out += std::to_string(1000 + region) + ",SKH" + r + ",Skeleton House," + r + ",0,7,30," +
           std::to_string(((region - 1) % 2) * 4000 + 2000) + "," +
           std::to_string(((region - 1) / 2) * 3000 + 450) + ",0";
    return out;
}

struct MapWorld : kvtest::GameWorld {
    eng::FakeDialogs dialogs;

    MapWorld() {
        wire(dialogs);
        add_bare_rooms({"rm_0"});
        kv::add_map_room(game());
        start();
    }

    // Goes to the map from the first room with the entry view on the current village.
    void enter_map() {
        eng::Game& g = game();
        const int map = g.room_id(kv::kMapRoom);
        g.room_set_view(map, 0, kv::entry_view(kv::gs().X, kv::gs().Y));
        g.room_goto(map);
        run(1);
    }
    bool on_map() { return game().room() == game().room_id(kv::kMapRoom); }
    kv::obj_plr* plr() { return game().first<kv::obj_plr>(); }

    // The regions asked for so far, in order.
    std::vector<int> asked_regions() const {
        std::vector<int> out;
        for (const auto& r : http.requests())
            if (r.url.find("getAllVillages.php") != std::string::npos)
                out.push_back(std::stoi(r.field("regionid")));
        return out;
    }
    // Answers the latest region request; it is applied the frame after the next.
    bool answer_region(const std::string& text) {
        const eng::FakeRequest* r = http.last_to("getAllVillages.php");
        return r && !r->answered && http.answer(r->handle, text);
    }
    // Answers each region with its own list as it is asked for, until the map is ready.
    void load_all(const std::vector<std::pair<int, std::string>>& owned = {}) {
        for (int i = 0; i < 4 && !plr()->ready(); ++i) {
            const eng::FakeRequest* r = http.last_to("getAllVillages.php");
            if (!r) return;
            http.answer(r->handle, region_list(std::stoi(r->field("regionid")), owned));
            run(2);
        }
    }
    std::vector<std::string> messages() const { return dialogs.texts(eng::DialogKind::Message); }
    const eng::Rect& view() { return game().view(0).view; }
};

}  // namespace maptest
