// A server with its world laid out, players placed on slots directly, and no background sweeper, so
// every settlement in a test comes from a request or the test's own call.
#pragma once

#include <optional>

#include "server/http/march_settlement.hpp"
#include "server/rules/world_layout.hpp"
#include "server/rules/world_rules.hpp"
#include "server_fixture.hpp"

namespace kvtest {

// A player's village as a test places it.
struct Placed {
    std::string name = "Ragnar";
    int vid = 1;
    std::int64_t level = 20;
    std::int64_t sp = 100;
    std::int64_t gold = 20000;
    std::int64_t pop = 300;
    std::int64_t tower = 1;
    std::int64_t wall = 0;
    std::int64_t house = 6;
};

class WorldTest : public ServerTest {
  protected:
    void configure(kvs::ServerConfig& c) override { c.sweep_seconds = 0; }

    // A player bound to a fresh key, its main village on slot p.vid.
    Device place(const Placed& p) {
        Device d = device();
        // This upload registers the player under the fresh key, and set_village then overwrites
        // the village values. EXPECT is used because the ASSERT macros cannot stand in a function
        // that returns a value.
        EXPECT_EQ(upload(d, 1, {{"name", p.name}}).body, R"({"resp":"OK"})");
        set_village(d.pid, 1, p);
        return d;
    }

    // Gives (pid, vn) the values of p on its slot, created when missing.
    void set_village(const std::string& pid, int vn, const Placed& p) {
        server->storage().write([&](kvs::StorageTx& tx) {
            // A village already stored keeps the fields that are not set below; a missing one
            // starts from an empty record, so the same helper both changes a main village and
            // creates a further one.
            auto v = tx.village(pid, vn).value_or(kvs::VillageRecord{});
            v.player_id = pid;
            v.vn = vn;
            v.level = p.level, v.sp = p.sp, v.gold = p.gold, v.pop = p.pop, v.tower = p.tower,
            v.wall = p.wall;
            v.house = p.house;
            // The slot is dereferenced unchecked, so p.vid must be a slot of the laid-out world.
            // Position is copied from the slot, which keeps the village and the map in agreement.
            auto slot = tx.slot(p.vid);
            v.slot = slot->vid, v.x = slot->x, v.y = slot->y;
            // All four time marks start at the present, so no gold, growth or upkeep from before
            // the placement is owed when the test moves the clock.
            v.mine_ms = v.pop_ms = v.upkeep_ms = v.updated_ms = clock->now_ms();
            tx.put_village(v);
            return true;
        });
    }

    void set_alliance(const std::string& pid, std::int64_t alliance) {
        server->storage().write([&](kvs::StorageTx& tx) {
            // The player must already exist, as after place(), because the record is dereferenced
            // without a check.
            auto p = tx.player(pid);
            p->alliance_id = alliance;
            tx.put_player(*p);
            return true;
        });
    }

    // Returns the bare answer text, so a test can compare acceptances and refusals alike. to_vn is
    // text because it goes into the form as it stands; the distance sent is the same for every
    // order.
    std::string send(const Device& d, const std::string& target, std::int64_t soldiers, int from = 1,
                     const std::string& to_vn = "1") {
        return call(proto::Ep::sendAttack,
                    {{"attacking_pid", d.pid},
                     {"defending_pid", target},
                     {"attack_army_sp", std::to_string(soldiers)},
                     {"a_village_nbr", std::to_string(from)},
                     {"d_village_nbr", to_vn},
                     {"realm", "1"},
                     {"distance", "5"}},
                    d.key)
            .body;
    }

    std::string check(const Device& d) { return call(proto::Ep::checkAttacks, {{"pid", d.pid}}, d.key).body; }

    std::string result(const Device& d, std::int64_t id, std::int64_t pop_lost, std::int64_t sp_lost) {
        return call(proto::Ep::battleResult,
                    {{"battleID", std::to_string(id)},
                     {"populationLost", std::to_string(pop_lost)},
                     {"spearmenLost", std::to_string(sp_lost)}},
                    d.key)
            .body;
    }

    std::string recall(const Device& d, std::int64_t id) {
        return call(proto::Ep::recallAttack, {{"battleId", std::to_string(id)}, {"realm", "1"}}, d.key).body;
    }

    std::string reports(const Device& d) {
        return call(proto::Ep::checkNewBattles, {{"playerid", d.pid}, {"realm", "1"}}, d.key).body;
    }

    // Every call registers one more player, since the request needs a bound key. Tests that count
    // players or villages must allow for it.
    std::string battles(const std::string& page = "1") {
        Device any = device();
        EXPECT_EQ(upload(any, 1).status, 200);
        return call(proto::Ep::getAllBattles, {{"realm", "1"}, {"pageNbr", page}}, any.key).body;
    }

    // The newest march of a player, as stored.
    kvs::MarchRecord last_march() {
        kvs::MarchRecord m;
        server->storage().read([&](kvs::StorageTx& tx) {
            // Ids are walked from 1 to the first one missing and the last found is kept, whichever
            // player owns it. With no march at all, a default record is returned.
            for (std::int64_t id = 1;; ++id) {
                auto found = tx.march(id);
                if (!found) break;
                m = *found;
            }
        });
        return m;
    }

    kvs::VillageRecord stored(const std::string& pid, int vn = 1) {
        kvs::VillageRecord v;
        // Reads the record straight from storage, without a request that could settle or grow
        // anything first. The village must exist.
        server->storage().read([&](kvs::StorageTx& tx) { v = *tx.village(pid, vn); });
        return v;
    }

    kvs::PlayerRecord player(const std::string& pid) {
        kvs::PlayerRecord p;
        server->storage().read([&](kvs::StorageTx& tx) { p = *tx.player(pid); });
        return p;
    }

    // Castles march only in the tests about them.
    void hold_castles() { set_castles(clock->now_ms() + 1'000'000'000'000); }
    void release_castles() { set_castles(clock->now_ms()); }
    // Sets the next march time of every region's castle. Holding puts it 1,000,000,000,000 ms
    // ahead, over 31 years, further than a test is likely to move its clock; releasing makes it
    // the present moment.
    void set_castles(std::int64_t next_ms) {
        server->storage().write([&](kvs::StorageTx& tx) {
            for (int n = 1; n <= kvs::kRegions; ++n) tx.put_castle({n, next_ms});
            return true;
        });
    }

    // Settles whatever the server would settle now.
    void sweep() { kvs::sweep_world(server->storage(), clock->now_ms()); }

    // Posts with the ledger header of a client that last downloaded ledger number `mark`.
    HttpResult call_marked(proto::Ep ep, const std::map<std::string, std::string, std::less<>>& values,
                           const std::string& key, std::int64_t mark) {
        // The request is built by hand here because it carries an extra header next to the key.
        const proto::Endpoint& e = proto::endpoint(ep);
        httplib::Client cli("127.0.0.1", server->port());
        httplib::Headers h = {{"Authorization", "Bearer " + key},
                              {"X-Korvandel-Ledger", std::to_string(mark)}};
        auto res = cli.Post((std::string(proto::kPathPrefix) + std::string(e.path)).c_str(), h,
                            proto::build_body(e, values, cfg.token), "application/x-www-form-urlencoded");
        // No answer at all gives status -1, which no HTTP response can have, so a test can tell a
        // broken connection from a refusal.
        if (!res) return {-1, ""};
        return {res->status, res->body};
    }
};

}  // namespace kvtest
