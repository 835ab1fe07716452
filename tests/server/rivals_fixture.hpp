// Named players on a real server for the messages, alliance, war and ranking endpoints.
#pragma once

#include "protocol/lists.hpp"
#include "server_fixture.hpp"

namespace kvtest {

// Requests are signed with the key of whoever acts, which is not always the player named in `pid`.
// Most helpers return the raw reply so that tests can check refusals as well; `player` and `found`
// check success themselves.
class RivalsTest : public ServerTest {
  protected:
    // A player with a warrior name whose main village is at `level` and holds `gold`.
    Device player(const std::string& name, int level = 12, std::int64_t gold = 2000) {
        Device d = device();
        // EXPECT is used because the function returns a value, and a fatal ASSERT works only in
        // void functions. The default level 12 passes the level 10 needed to join an alliance.
        EXPECT_EQ(
            upload(d, 1, {{"name", name}, {"level1", std::to_string(level)}, {"gold", std::to_string(gold)}})
                .body,
            R"({"resp":"OK"})");
        return d;
    }

    // For an alliance that has a leader this is only a request; the player becomes a member when
    // `answer` accepts him.
    HttpResult join(const Device& d, int alliance) {
        return call(proto::Ep::joinLeaveAlliance,
                    {{"pid", d.pid}, {"allianceId", std::to_string(alliance)}, {"joinLeaveFlag", "1"}},
                    d.key);
    }
    HttpResult leave(const Device& d, int alliance) {
        return call(proto::Ep::joinLeaveAlliance,
                    {{"pid", d.pid}, {"allianceId", std::to_string(alliance)}, {"joinLeaveFlag", "-1"}},
                    d.key);
    }
    // The target is named by his position, counted from 1 for the Leader, and `pid` is left empty.
    // The flag is the same "-1" as in `leave`.
    HttpResult throw_out(const Device& actor, int alliance, int position) {
        return call(proto::Ep::joinLeaveAlliance,
                    {{"pid", ""},
                     {"allianceId", std::to_string(alliance)},
                     {"joinLeaveFlag", "-1"},
                     {"position", std::to_string(position)}},
                    actor.key);
    }
    // The pid is the applicant's but the key is the leader's, since the leader is the one who
    // decides.
    HttpResult answer(const Device& leader, const Device& applicant, int alliance, const std::string& flag) {
        return call(proto::Ep::acceptNewPlayer,
                    {{"pid", applicant.pid}, {"allianceId", std::to_string(alliance)}, {"flag", flag}},
                    leader.key);
    }
    // d leads `alliance` with the others as members in the order given.
    void found(int alliance, const Device& leader, const std::vector<Device>& others) {
        // The first to join an empty alliance leads it without being accepted, so he must come
        // before the others. A failed ASSERT leaves `found` but not the test that called it.
        ASSERT_EQ(join(leader, alliance).body, R"({"resp":"OK"})");
        for (const Device& o : others) {
            ASSERT_EQ(join(o, alliance).body, R"({"resp":"OK"})");
            // Accepting each one before the next asks fixes the positions: the first of `others`
            // gets 2, the next 3.
            ASSERT_EQ(answer(leader, o, alliance, "accept").body, R"({"resp":"OK"})");
        }
    }
    HttpResult donate(const Device& d, std::int64_t gold) {
        return call(proto::Ep::donateGold, {{"pid", d.pid}, {"gold", std::to_string(gold)}}, d.key);
    }
    HttpResult withdraw(const Device& d, std::int64_t gold) {
        return call(proto::Ep::withdrawGold, {{"pid", d.pid}, {"gold", std::to_string(gold)}}, d.key);
    }
    HttpResult with_pid(proto::Ep ep, const Device& d) { return call(ep, {{"pid", d.pid}}, d.key); }
    HttpResult alliances(const Device& d) { return with_pid(proto::Ep::getAllAlliancesR, d); }
    HttpResult position(const Device& d) { return with_pid(proto::Ep::getPositionAndNewPlayer, d); }
    HttpResult my_alliance(const Device& d) { return with_pid(proto::Ep::getMyAllianceInfo, d); }
};

}  // namespace kvtest
