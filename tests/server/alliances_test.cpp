// The alliance endpoints: table, membership, requests, my alliance, treasury, places, wars, rankings.
#include "rivals_fixture.hpp"
#include "server/rules/war_rules.hpp"

using namespace kvtest;
using proto::Ep;

namespace {

// Replies are compared as whole strings in these tests, so the order of the fields and the spacing
// count as well as the values.
const std::string kOk = R"({"resp":"OK"})", kNok = R"({"resp":"NOK"})";
// What position() gets for a player without an alliance, also while his request is still pending.
const std::string kNoAlliance =
    R"({"resp":"OK","myAllianceId":0,"myPosition":0,"alliancePlayerNbr":0,"newPlayerName":"","newPlayerId":""})";

// One alliance as the table sends it: id, free places, treasury, then always ten name fields, with
// the unused ones empty. row(1, 2, 1500, {"Ragnar"}) is "1|2|1500|Ragnar" followed by nine bars. A
// treasury of -1 stands for one hidden from the reader.
std::string row(int id, int free, long long treasury, const std::vector<std::string>& names) {
    std::string r = std::to_string(id) + "|" + std::to_string(free) + "|" + std::to_string(treasury);
    for (int p = 0; p < 10; ++p) r += "|" + (p < static_cast<int>(names.size()) ? names[p] : "");
    return r;
}

// The rows from this id itself up to 5, untouched: three free places, treasury hidden, no names.
// Each begins with "~", so the result is appended straight to the row before it; a from of 6 would
// add nothing.
std::string empty_rows_after(int from) {
    std::string r;
    for (int id = from; id <= 5; ++id) r += "~" + row(id, 3, -1, {});
    return r;
}

// Adds the war and place requests to those of RivalsTest. The tests work through the endpoints and
// write to the storage directly only for what is tedious to reach by play, such as rally points or
// war damage.
class Alliances : public RivalsTest {
  protected:
    // Declares in the name of the device's own player; the target goes out unchecked, so a test
    // can name an alliance that doesn't exist.
    HttpResult declare(const Device& d, int target) {
        return call(Ep::declareWar, {{"pid", d.pid}, {"id_alliance_def", std::to_string(target)}}, d.key);
    }
    // Sends no player id: the key alone decides whether the list may be read.
    HttpResult wars(const Device& d) { return call(Ep::getWars, {}, d.key); }
    HttpResult research(const Device& d) {
        return call(Ep::researchAlliancePlace, {{"pid", d.pid}, {"gold", "1"}}, d.key);
    }
    // Returns the field as JSON text: a string keeps its quotes, so an empty one compares as two
    // quote marks, while a number is bare. A missing field gives an empty text, which differs from
    // both.
    std::string json(const HttpResult& r, const char* key) {
        auto j = json_of(r);
        return j.contains(key) ? j[key].dump() : "";
    }
};

}  // namespace

TEST_F(Alliances, TheTableShowsFiveAlliancesAndTheTreasuryOnlyToItsMembers) {
    Device a = player("Ragnar"), b = player("Bjorn");
    // A new player sees five empty alliances with three places each, and no treasury, since he
    // belongs to none.
    EXPECT_EQ(alliances(a).body, row(1, 3, -1, {}) + empty_rows_after(2));
    ASSERT_EQ(join(a, 1).body, kOk);  // an empty alliance: he leads it
    ASSERT_EQ(donate(a, 1500).body, "1");
    // Same table, two readers: the member sees 1500, the outsider -1. Only the treasury column
    // differs.
    EXPECT_EQ(alliances(a).body, row(1, 2, 1500, {"Ragnar"}) + empty_rows_after(2));
    EXPECT_EQ(alliances(b).body, row(1, 2, -1, {"Ragnar"}) + empty_rows_after(2));
    // An id the key does not hold sees every treasury hidden; nobody is created for it.
    EXPECT_EQ(call(Ep::getAllAlliancesR, {{"pid", "Nobody7"}}, a.key).body,
              row(1, 2, -1, {"Ragnar"}) + empty_rows_after(2));
    // Naming a member's id under another key must not uncover his treasury, so b gets exactly the
    // table he would get for himself.
    EXPECT_EQ(call(Ep::getAllAlliancesR, {{"pid", a.pid}}, b.key).body, alliances(b).body);
}

TEST_F(Alliances, JoinGates) {
    // Level 9 is the highest level still refused, which pins the limit at 10.
    Device low = player("Lowly", 9), a = player("Ragnar"), b = player("Bjorn"), c = player("Cnut"),
           d = player("Dagny"), e = player("Eirik");
    struct Case {
        const char* what;
        std::map<std::string, std::string, std::less<>> body;
        std::string key;
    };
    // Each case spoils one thing in a request that would otherwise pass, so its refusal can have
    // only that one cause.
    const Case refused[] = {
        {"below level 10", {{"pid", low.pid}, {"allianceId", "1"}, {"joinLeaveFlag", "1"}}, low.key},
        {"in another's name", {{"pid", a.pid}, {"allianceId", "1"}, {"joinLeaveFlag", "1"}}, b.key},
        {"no such alliance", {{"pid", a.pid}, {"allianceId", "6"}, {"joinLeaveFlag", "1"}}, a.key},
        {"alliance 0", {{"pid", a.pid}, {"allianceId", "0"}, {"joinLeaveFlag", "1"}}, a.key},
        {"flag 0", {{"pid", a.pid}, {"allianceId", "1"}, {"joinLeaveFlag", "0"}}, a.key},
        {"a new id", {{"pid", "Fresh1"}, {"allianceId", "1"}, {"joinLeaveFlag", "1"}}, a.key},
    };
    for (const Case& x : refused) EXPECT_EQ(call(Ep::joinLeaveAlliance, x.body, x.key).body, kNok) << x.what;
    // None of the refused requests may have taken a place or left a name in the table.
    EXPECT_EQ(alliances(a).body, row(1, 3, -1, {}) + empty_rows_after(2));

    // Fills all three places of alliance 1, which sets up both refusals that follow: a holds a
    // membership already, and d finds no place.
    found(1, a, {b, c});
    EXPECT_EQ(join(a, 2).body, kNok);  // already a member
    EXPECT_EQ(join(d, 1).body, kNok);  // no free place
    // A second request replaces the first.
    ASSERT_EQ(join(d, 2).body, kOk);  // leads Red
    ASSERT_EQ(join(e, 3).body, kOk);  // leads Green
    Device f = player("Frida");
    ASSERT_EQ(join(f, 2).body, kOk);
    ASSERT_EQ(join(f, 3).body, kOk);
    // Frida asked alliance 2 first and then 3. Only Green's leader may still see her, and Dagny
    // can no longer accept the request she withdrew by asking elsewhere.
    EXPECT_EQ(json(position(d), "newPlayerId"), "\"\"");
    EXPECT_EQ(json(position(e), "newPlayerId"), "\"" + f.pid + "\"");
    EXPECT_EQ(answer(d, f, 2, "accept").body, kNok);
}

TEST_F(Alliances, RequestsAreAnsweredByTheLeadersOnly) {
    Device a = player("Ragnar"), b = player("Bjorn"), c = player("Cnut"), d = player("Dagny");
    ASSERT_EQ(join(a, 4).body, kOk);
    EXPECT_EQ(
        position(a).body,
        R"({"resp":"OK","myAllianceId":4,"myPosition":1,"alliancePlayerNbr":1,"newPlayerName":"","newPlayerId":""})");
    ASSERT_EQ(join(b, 4).body, kOk);
    // Sets the two requests apart in time, so that it is clear which is the oldest.
    clock->advance_s(5);
    ASSERT_EQ(join(c, 4).body, kOk);
    EXPECT_EQ(position(b).body, kNoAlliance);  // a request is no membership
    // The oldest request first.
    EXPECT_EQ(
        position(a).body,
        R"({"resp":"OK","myAllianceId":4,"myPosition":1,"alliancePlayerNbr":1,"newPlayerName":"Bjorn","newPlayerId":")" +
            b.pid + R"("})");
    // None of the four refusals may use up Bjorn's request, or the proper acceptance after them
    // would fail.
    EXPECT_EQ(answer(c, b, 4, "accept").body, kNok);  // an applicant cannot let another in
    EXPECT_EQ(answer(a, b, 3, "accept").body, kNok);  // not his alliance
    EXPECT_EQ(answer(a, d, 4, "accept").body, kNok);  // no request
    EXPECT_EQ(answer(a, b, 4, "maybe").body, kNok);
    EXPECT_EQ(answer(a, b, 4, "accept").body, kOk);
    EXPECT_EQ(answer(a, b, 4, "accept").body, kNok);  // answered already
    // Now the First Officer answers too, and sees the next request.
    EXPECT_EQ(json(position(b), "myPosition"), "2");
    EXPECT_EQ(json(position(b), "newPlayerId"), "\"" + c.pid + "\"");
    EXPECT_EQ(answer(b, c, 4, "reject").body, kOk);
    // A rejected request is gone for both leaders, and accepting it afterwards is refused; the
    // applicant has to ask anew.
    EXPECT_EQ(json(position(a), "newPlayerId"), "\"\"");
    EXPECT_EQ(answer(a, c, 4, "accept").body, kNok);
    // A third member sees no requests.
    ASSERT_EQ(join(c, 4).body, kOk);
    ASSERT_EQ(answer(a, c, 4, "accept").body, kOk);
    ASSERT_EQ(join(d, 4).body, kNok);  // three places, three members
    EXPECT_EQ(
        position(c).body,
        R"({"resp":"OK","myAllianceId":4,"myPosition":3,"alliancePlayerNbr":3,"newPlayerName":"","newPlayerId":""})");
    // The split counts from 0, so index 3 is the row of alliance 4. Dagny is no member and reads
    // -1 for the treasury.
    EXPECT_EQ(proto::string_split("~", alliances(d).body, 0)[3], row(4, 0, -1, {"Ragnar", "Bjorn", "Cnut"}));
}

TEST_F(Alliances, AcceptWaitsForAFreePlaceAndStaleRequestsAreGone) {
    Device a = player("Ragnar"), b = player("Bjorn"), c = player("Cnut"), d = player("Dagny"),
           e = player("Eirik");
    // Two members leave one free place, for which both Cnut and Dagny may ask: a request needs a
    // free place but does not reserve it.
    found(5, a, {b});
    ASSERT_EQ(join(c, 5).body, kOk);
    ASSERT_EQ(join(d, 5).body, kOk);
    ASSERT_EQ(answer(a, c, 5, "accept").body, kOk);
    // Full now: the second request stays pending until a place is free.
    EXPECT_EQ(answer(a, d, 5, "accept").body, kNok);
    // The refused acceptance has not consumed the request, which is why the same answer succeeds
    // once Cnut has left.
    EXPECT_EQ(json(position(a), "newPlayerId"), "\"" + d.pid + "\"");
    ASSERT_EQ(leave(c, 5).body, kOk);
    EXPECT_EQ(answer(a, d, 5, "accept").body, kOk);

    // A request older than seven days has expired.
    ASSERT_EQ(leave(d, 5).body, kOk);
    ASSERT_EQ(join(e, 5).body, kOk);
    // One second past the seven days. Nothing else has touched the request, so its age alone hides
    // it from the leader and makes the acceptance fail.
    clock->advance_s(7 * 24 * 3600 + 1);
    EXPECT_EQ(json(position(a), "newPlayerId"), "\"\"");
    EXPECT_EQ(answer(a, e, 5, "accept").body, kNok);
    // A request of someone who got in elsewhere is dropped with the acceptance.
    ASSERT_EQ(join(e, 5).body, kOk);
    Device g = player("Gudrun");
    ASSERT_EQ(join(g, 1).body, kOk);
    ASSERT_EQ(join(e, 1).body, kOk);
    ASSERT_EQ(answer(g, e, 1, "accept").body, kOk);
    EXPECT_EQ(json(position(a), "newPlayerId"), "\"\"");
}

TEST_F(Alliances, LeavingClosesUpThrowingOutNeedsTheRank) {
    Device a = player("Ragnar"), b = player("Bjorn"), c = player("Cnut"), d = player("Dagny");
    // Asked before Ragnar has any alliance. A plain member gets the same "2" in the test of the
    // bought places.
    ASSERT_EQ(call(Ep::researchAlliancePlace, {{"pid", a.pid}, {"gold", "0"}}, a.key).body, "2");
    found(3, a, {b, c});
    // Fetches the table anew at each call and picks index 2, the row of alliance 3. It asks as the
    // outsider Dagny, so the treasury column stays -1 whatever is donated.
    auto members = [&] { return proto::string_split("~", alliances(d).body, 0)[2]; };
    EXPECT_EQ(members(), row(3, 0, -1, {"Ragnar", "Bjorn", "Cnut"}));

    struct Out {
        const char* what;
        Device actor;
        int alliance, position;
    };
    // Ragnar holds position 1, Bjorn 2 and Cnut 3. The First Officer can reach neither the Leader
    // nor himself, position 4 is empty, and the right counts only inside one's own alliance.
    for (const Out& o :
         {Out{"a plain member", c, 3, 2}, Out{"the Leader", b, 3, 1}, Out{"himself", b, 3, 2},
          Out{"past the last", a, 3, 4}, Out{"not his alliance", a, 2, 2}, Out{"an outsider", d, 3, 3}})
        EXPECT_EQ(throw_out(o.actor, o.alliance, o.position).body, kNok) << o.what;
    EXPECT_EQ(leave(a, 2).body, kNok);  // not his alliance
    // A flag of -1 means leaving. Here Ragnar's key asks it for Bjorn, and even the Leader can't
    // take a member out this way.
    EXPECT_EQ(
        call(Ep::joinLeaveAlliance, {{"pid", b.pid}, {"allianceId", "3"}, {"joinLeaveFlag", "-1"}}, a.key)
            .body,
        kNok);  // another's leave
    // Read once after all the refusals: one that changed the order or the members would show here.
    EXPECT_EQ(members(), row(3, 0, -1, {"Ragnar", "Bjorn", "Cnut"}));

    // The Leader leaves: the First Officer leads, the others move up; the treasury stays.
    ASSERT_EQ(donate(a, 1000).body, "1");
    ASSERT_EQ(leave(a, 3).body, kOk);
    // One place is free again and Bjorn stands first; the row keeps no gap where the Leader was.
    EXPECT_EQ(members(), row(3, 1, -1, {"Bjorn", "Cnut"}));
    EXPECT_EQ(json(my_alliance(b), "allianceGold"), "1000");
    // The village download reports the membership too, with -1 for none, so it must follow each
    // leave and each throwing out.
    EXPECT_EQ(json(download(a), "allianceId"), "-1");
    EXPECT_EQ(json(download(c), "allianceId"), "3");
    EXPECT_EQ(my_alliance(a).body, kNok);
    // The new Leader throws out position 2.
    EXPECT_EQ(throw_out(b, 3, 2).body, kOk);
    // Cnut began at position 3 and moved up when Ragnar left, so position 2 now means him.
    EXPECT_EQ(members(), row(3, 2, -1, {"Bjorn"}));
    EXPECT_EQ(json(download(c), "allianceId"), "-1");
}

TEST_F(Alliances, MyAllianceWithRallyPointsAndTheHourlyTick) {
    Device a = player("Ragnar", 12, 100'000), b = player("Bjorn", 12, 100'000);
    found(1, a, {b});
    // The figures expected below: 30000 + 5000 - 8000 leaves 27000 in the treasury, and Bjorn's
    // own balance is 5000 - 8000 = -3000. The penalty cuts what he receives, 8000 less 1600, while
    // the treasury loses the full 8000.
    ASSERT_EQ(donate(a, 30'000).body, "1");
    ASSERT_EQ(donate(b, 5000).body, "1");
    ASSERT_EQ(withdraw(b, 8000).body, R"({"resp":"OK","msg":"You received 6400 Gold (20% penalty)."})");
    EXPECT_EQ(
        my_alliance(a).body,
        R"({"resp":"OK","allianceName":"Blue","cur_avail_places":2,"allianceGold":27000,"allianceArmy":0,)"
        R"("armyUpkeep":0,"players_lst":"Ragnar~Bjorn","donations_gold_lst":"30000~-3000",)"
        R"("donations_army_lst":"0~0","rp_lst":""})");
    EXPECT_EQ(my_alliance(Device{a.key, b.pid}).body, kNok);  // not his id

    // Two points held (one since half an hour from now), one of another alliance.
    const std::int64_t now = clock->now_ms();
    server->storage().write([&](kvs::StorageTx& tx) {
        tx.put_rally_point({3, 3100, 800, 1, a.pid, "Ragnar", 200, 3, now, 0});
        tx.put_rally_point({7, 900, 2300, 1, b.pid, "Bjorn", 101, 2, now + 1'800'000, 0});
        // Held by alliance 2: it must appear neither in the income nor in the list of alliance 1.
        tx.put_rally_point({9, 900, 3800, 2, "x", "Other", 500, 6, now, 0});
        return true;
    });
    // From now on the points pay: RP3 both hours, RP7 the second only. The troops of the paying points
    // cost 360 (200) and then 720 (301) an hour.
    clock->advance_s(2 * 3600);
    auto j = json_of(my_alliance(b));
    // The first hour brings 2000 - 360 = 1640 and the second 4000 - 720 = 3280, so the treasury
    // ends at 31920.
    EXPECT_EQ(j["allianceGold"], 27'000 + (2000 - 360) + (4000 - 720));
    EXPECT_EQ(j["allianceArmy"], 301);
    // The upkeep of the latest hour, not the 1080 of both hours together.
    EXPECT_EQ(j["armyUpkeep"], 720);
    // Each point lists its id, all it has earned so far and its troops: two hours at 2000 for RP3,
    // one hour for RP7.
    EXPECT_EQ(j["rp_lst"], "RP3~4000~200|RP7~2000~101");
    // Asked again at the same moment, the hours already booked must not be booked a second time.
    EXPECT_EQ(json(my_alliance(b), "allianceGold"), j["allianceGold"].dump());  // counted once
}

TEST_F(Alliances, TreasuryLedgerAndPenalties) {
    Device a = player("Ragnar", 12, 10'000), rich = player("Croesus", 12, 2'000'000);
    found(2, rich, {a});
    // Fills the treasury well above the withdrawal limit, so that limit alone refuses the 100001
    // below.
    ASSERT_EQ(donate(rich, 900'000).body, "1");
    // Donations: a member, 1 up to the gold of the village he plays.
    EXPECT_EQ(donate(a, 10'001).body, "0");
    EXPECT_EQ(donate(a, 0).body, "0");
    EXPECT_EQ(donate(a, -5).body, "0");
    // The id is rich's and the key is a's: gold can't be donated out of another player's village.
    EXPECT_EQ(call(Ep::donateGold, {{"pid", rich.pid}, {"gold", "10"}}, a.key).body, "0");
    Device outsider = player("Olaf", 12, 5000);
    EXPECT_EQ(donate(outsider, 100).body, "0");
    // Withdrawals: 1 to 100000 and no more than the treasury.
    EXPECT_EQ(withdraw(a, 100'001).body, kNok);
    EXPECT_EQ(withdraw(a, 0).body, kNok);
    EXPECT_EQ(withdraw(outsider, 10).body, kNok);

    // The visit: withdraw, donate, then the download brings the credit.
    EXPECT_EQ(withdraw(a, 50'000).body, R"({"resp":"OK","msg":"You received 40000 Gold (20% penalty)."})");
    // Ragnar owned 10000 and gives 5000, so the client uploads the 5000 it has left before it
    // downloads again.
    EXPECT_EQ(donate(a, 5000).body, "1");
    ASSERT_EQ(upload(a, 1, {{"name", "Ragnar"}, {"level1", "12"}, {"gold", "5000"}}).body,
              kOk);  // the client's money
    // The 5000 just uploaded plus the 40000 withdrawn. The second download shows the same sum, so
    // the credit is paid out once.
    EXPECT_EQ(json(download(a), "gold"), "45000");
    EXPECT_EQ(json(download(a), "gold"), "45000");
    // Now below zero: half is lost.
    EXPECT_EQ(withdraw(a, 1000).body, R"({"resp":"OK","msg":"You received 500 Gold (50% penalty)."})");
    // Above 200000 donated nothing is lost; above 100000 a tenth.
    for (int i = 0; i < 7; ++i)  // 900000 .. 300000 donated before each
        EXPECT_EQ(withdraw(rich, 100'000).body, R"({"resp":"OK","msg":"You received 100000 Gold."})") << i;
    // The seven withdrawals took his donated balance from 900000 to 200000. That is no longer
    // above 200000, so a tenth is lost: the rate follows the balance before the withdrawal.
    EXPECT_EQ(withdraw(rich, 100'000).body,
              R"({"resp":"OK","msg":"You received 90000 Gold (10% penalty)."})");
    // 900000 + 5000 - 50000 - 1000 - 800000 left; more than that is refused.
    EXPECT_EQ(json(my_alliance(rich), "allianceGold"), "54000");
    // One more than the treasury holds but well below 100000, so only the treasury can be the
    // reason.
    EXPECT_EQ(withdraw(a, 54'001).body, kNok);
    // Half is lost to the player, yet all 54000 leave the treasury, which then stands at 0.
    EXPECT_EQ(withdraw(a, 54'000).body, R"({"resp":"OK","msg":"You received 27000 Gold (50% penalty)."})");
    EXPECT_EQ(json(my_alliance(rich), "allianceGold"), "0");
}

TEST_F(Alliances, DonationsGoToTheVillageLastDownloaded) {
    Device a = player("Ragnar", 26, 3000);
    ASSERT_EQ(join(a, 1).body, kOk);
    // A second village beside the first, off the map.
    server->storage().write([&](kvs::StorageTx& tx) {
        // Starts from a copy of village 1, which player() has already stored, so only the fields
        // that must differ are set.
        kvs::VillageRecord v = *tx.village(a.pid, 1);
        v.vn = 2;
        v.gold = 50000;
        v.level = 0;
        v.slot = v.x = v.y = 0;
        v.dl_gold = v.dl_popsp = v.colonised_ms = 0;
        tx.put_village(v);
        return true;
    });
    EXPECT_EQ(donate(a, 4000).body, "0");  // village 1 holds 3000
    // The download is more than a check: it makes village 2 the one being played, and the donation
    // refused a line earlier now passes.
    ASSERT_EQ(json(download(a, 2), "gold"), "50000");
    EXPECT_EQ(donate(a, 4000).body, "1");
    EXPECT_EQ(withdraw(a, 4000).body, R"({"resp":"OK","msg":"You received 3200 Gold (20% penalty)."})");
    // 50000 - 4000 + 3200: the donation and the credit both fall on village 2, and village 1 keeps
    // its 3000.
    EXPECT_EQ(json(download(a, 2), "gold"), "49200");
    EXPECT_EQ(json(download(a, 1), "gold"), "3000");
}

TEST_F(Alliances, PlacesAreBoughtByTheLeadersFromTheTreasury) {
    Device a = player("Ragnar", 12, 2'000'000'000), b = player("Bjorn"), c = player("Cnut");
    // Takes up the three places an alliance starts with, so the next one bought is the fourth.
    found(1, a, {b, c});
    // "2" answers a member without the rank, while "0" answers a leader whose purchase can't be
    // made.
    EXPECT_EQ(research(c).body, "2");
    EXPECT_EQ(research(b).body, "0");  // 2,000,000 for the 4th, nothing in the treasury
    // One gold short of the price, so the next donation of 1 proves the exact limit.
    ASSERT_EQ(donate(a, 1'999'999).body, "1");
    EXPECT_EQ(research(b).body, "0");
    ASSERT_EQ(donate(a, 1).body, "1");
    EXPECT_EQ(research(b).body, "1");
    // The reply gives one less than the number of places: 3 for four places here, and 9 for ten at
    // the end of the test.
    EXPECT_EQ(my_alliance(a).body.find(R"("cur_avail_places":3,"allianceGold":0,)") != std::string::npos,
              true)
        << my_alliance(a).body;
    // Index 1 is the free places: four places less three members.
    EXPECT_EQ(proto::string_split("|", alliances(a).body, 0)[1], "1");
    // Up to ten places: 4.5M, 8M, 12.5M, 18M, 24.5M, 32M.
    ASSERT_EQ(donate(a, 99'500'000).body, "1");
    // The six prices add up to 99.5 million, exactly the donation above, so a wrong price would
    // fail a purchase or leave gold behind.
    for (int places = 5; places <= 10; ++places) EXPECT_EQ(research(a).body, "1") << places;
    EXPECT_EQ(research(a).body, "0");
    EXPECT_EQ(json(my_alliance(a), "allianceGold"), "0");
    EXPECT_EQ(json(my_alliance(a), "cur_avail_places"), "9");
}

TEST_F(Alliances, AWarFromDeclarationToPayment) {
    Device a = player("Ragnar", 12, 1'000'000), b = player("Bjorn"), r = player("Rurik", 12, 1'000'000),
           g = player("Gorm");
    found(1, a, {b});
    ASSERT_EQ(join(r, 2).body, kOk);
    ASSERT_EQ(join(g, 3).body, kOk);
    EXPECT_EQ(wars(a).body, "");
    EXPECT_EQ(declare(a, 2).body, "RESULTNOK");  // an empty treasury
    // The stake is 200000. One gold less is refused, and the next donation of 1 reaches it
    // exactly.
    ASSERT_EQ(donate(a, 199'999).body, "1");
    EXPECT_EQ(declare(a, 2).body, "RESULTNOK");
    ASSERT_EQ(donate(a, 1).body, "1");
    EXPECT_EQ(declare(a, 1).body, "RESULTNOK");  // his own
    EXPECT_EQ(declare(a, 6).body, "RESULTNOK");
    EXPECT_EQ(call(Ep::declareWar, {{"pid", a.pid}, {"id_alliance_def", "2"}}, b.key).body, "RESULTNOK");
    // Gives Red more than a stake, so that the refusals of its own declarations below come from
    // the running war and not from a lack of gold.
    ASSERT_EQ(donate(r, 500'000).body, "1");
    EXPECT_EQ(declare(a, 2).body, "RESULTOK");
    // The stake leaves the treasury at the declaration, not when the fighting begins.
    EXPECT_EQ(json(my_alliance(a), "allianceGold"), "0");
    EXPECT_EQ(declare(r, 1).body, "RESULTNOK");  // one war at a time on either side
    EXPECT_EQ(declare(r, 3).body, "RESULTNOK");
    EXPECT_EQ(declare(g, 1).body, "RESULTNOK");
    // State, attacker and its damage, defender and its damage, time of the declaration, minutes
    // left in this state, stake. The 480 minutes are the eight hours before the fighting starts.
    EXPECT_EQ(wars(g).body, "pending|Blue|0|Red|0|2023-11-14 12:00|480|200000");
    EXPECT_EQ(wars(Device{"", ""}).body, "");  // a valid key is needed to read

    clock->advance_s(8 * 3600);
    // The war itself lasts 2880 minutes, or 48 hours. The date stays that of the declaration.
    EXPECT_EQ(wars(g).body, "running|Blue|0|Red|0|2023-11-14 12:00|2880|200000");
    // The settlement adds a fight's damage; Red's member strikes back harder.
    server->storage().write([&](kvs::StorageTx& tx) {
        kvs::count_war_damage(tx.rivals(), 1, 2, {3, 10, 5, 2000}, clock->now_ms());
        kvs::count_war_damage(tx.rivals(), 2, 1, {0, 30, 0, 0}, clock->now_ms());
        return true;
    });
    // 59 and a half minutes remain, and the list shows 60: the minutes are rounded up.
    clock->advance_s(47 * 3600 + 30);
    EXPECT_EQ(wars(g).body, "running|Blue|35|Red|33|2023-11-14 12:00|60|200000");
    // Passes the end of the war by 30 seconds.
    clock->advance_s(3600);
    EXPECT_EQ(wars(g).body, "finished|Blue|35|Red|33|2023-11-14 12:00|0|200000");
    // Blue leads by 35 to 33. Its treasury was 0 after the stake, so 200000 is the stake alone.
    EXPECT_EQ(json(my_alliance(a), "allianceGold"), "200000");  // the winner takes the stake, once
    EXPECT_EQ(wars(g).body, "finished|Blue|35|Red|33|2023-11-14 12:00|0|200000");
    EXPECT_EQ(json(my_alliance(a), "allianceGold"), "200000");
    // The loser pays nothing: Red put up no stake and keeps what it had.
    EXPECT_EQ(json(my_alliance(r), "allianceGold"), "500000");
    // Unfinished wars come first.
    EXPECT_EQ(declare(g, 2).body, "RESULTNOK");  // Green has no gold
    // Red may declare again because its first war is finished. The new one is listed ahead of it,
    // dated 56 hours after the first declaration.
    EXPECT_EQ(declare(r, 3).body, "RESULTOK");
    EXPECT_EQ(proto::string_split("~", wars(g).body, 0)[0],
              "pending|Red|0|Green|0|2023-11-16 20:00|480|200000");
}

TEST_F(Alliances, RankingsOfPlayersAndAlliances) {
    Device none = device();
    // Nobody has a village yet, so there is nothing to rank. This also fills the cache whose age
    // is tested below.
    EXPECT_EQ(call(Ep::getRankingMilitaryPts, {{"playerid", none.pid}, {"no_lines", "20"}}, none.key).body,
              "0");
    Device a = player("Ragnar"), b = player("Bjorn");
    // From a loopback peer the address the client echoed tells the country.
    ASSERT_EQ(upload(a, 1, {{"name", "Ragnar"}, {"level1", "12"}, {"ip", "8.8.8.8"}}).body, kOk);
    ASSERT_EQ(
        call(Ep::addscore,
             {{"name", "UmFnbmFy"}, {"score", "120"}, {"playerid", a.pid}, {"realname", "Ragnar"}}, a.key)
            .body,
        kOk);
    // Puts Bjorn in Red and leaves Ragnar without an alliance, which tells the alliance rankings
    // apart from the player ones.
    ASSERT_EQ(join(b, 2).body, kOk);
    // Cached for a minute.
    EXPECT_EQ(call(Ep::getRankingMilitaryPts, {{"playerid", none.pid}, {"no_lines", "20"}}, none.key).body,
              "0");
    clock->advance_s(60);
    // The country can be looked up only where the GeoIP file is installed; elsewhere the tag is
    // "XX", and the test holds either way.
    const std::string cc = std::filesystem::exists(cfg.geoip_file) ? "us" : "XX";
    // Names travel in base64. Bjorn uploaded no address, so his tag is "XX" in both cases.
    EXPECT_EQ(call(Ep::getRankingMilitaryPts, {{"playerid", a.pid}, {"no_lines", "20"}}, a.key).body,
              "1-UmFnbmFy-120-" + cc + "|2-Qmpvcm4=-0-XX|");
    // Empire Points: 100 + 10 + 200 + 50 x 12 each; ties by name.
    EXPECT_EQ(call(Ep::getRankingEmpirePts, {{"playerid", a.pid}, {"no_lines", "1"}}, a.key).body,
              "1-Qmpvcm4=-910-XX|");
    // Ragnar's 120 points count for no alliance. All five are level at 0 and stand in the order of
    // their ids.
    EXPECT_EQ(call(Ep::getAllianceMilitaryPts, {{"playerid", a.pid}, {"no_lines", "5"}}, a.key).body,
              "1-Blue-0-blue|2-Red-0-red|3-Green-0-green|4-Purple-0-purple|5-Orange-0-orange|");
    // Red's 910 are the Empire Points of Bjorn, its one member.
    EXPECT_EQ(call(Ep::getAllianceEmpirePts, {{"playerid", a.pid}, {"no_lines", "5"}}, a.key).body,
              "1-Red-910-red|2-Blue-0-blue|3-Green-0-green|4-Purple-0-purple|5-Orange-0-orange|");
    EXPECT_EQ(call(Ep::getRankingEmpirePts, {{"playerid", a.pid}, {"no_lines", "20"}}, "").body, "NOK");
}

TEST_F(Alliances, WithoutAKeyOrForAnotherKeysIdEveryEndpointRefusesInItsReadersForm) {
    Device a = player("Ragnar"), other = player("Bjorn");
    // As a member Ragnar would have most of these requests granted, so a refusal points to the
    // key.
    ASSERT_EQ(join(a, 1).body, kOk);
    struct Case {
        Ep ep;
        std::string refusal;
    };
    const Case cases[] = {
        {Ep::checkNewMessages, "0"},
        {Ep::getRecentConversations, "0"},
        {Ep::getPlayerMessages67, "0"},
        {Ep::sendMessage, kNok},
        {Ep::getRankingMilitaryPts, "NOK"},
        {Ep::getRankingEmpirePts, "NOK"},
        {Ep::getAllianceMilitaryPts, "NOK"},
        {Ep::getAllianceEmpirePts, "NOK"},
        {Ep::getAllAlliancesR, "NOK"},
        {Ep::joinLeaveAlliance, kNok},
        {Ep::getPositionAndNewPlayer, kNok},
        {Ep::acceptNewPlayer, kNok},
        {Ep::getMyAllianceInfo, kNok},
        {Ep::donateGold, "0"},
        {Ep::withdrawGold, kNok},
        {Ep::researchAlliancePlace, "0"},
        {Ep::checkAllianceNewMessages, "0"},
        {Ep::getAllianceMessages, "0"},
        {Ep::sendAllianceMessage, kNok},
        {Ep::getWars, ""},
        {Ep::declareWar, "RESULTNOK"},
    };
    // One body serves all the endpoints, each reading the fields it knows.
    const std::map<std::string, std::string, std::less<>> body = {
        {"pid", a.pid},          {"playerid", a.pid}, {"sender_id", a.pid},     {"receiver_id", other.pid},
        {"otherPid", other.pid}, {"text_msg", "hi"},  {"no_lines", "20"},       {"allianceId", "1"},
        {"joinLeaveFlag", "-1"}, {"gold", "1"},       {"id_alliance_def", "2"}, {"flag", "accept"}};
    for (const Case& c : cases) {
        HttpResult r = call(c.ep, body, "");
        // A refusal still has status 200; it is the body, in the form its reader expects, that
        // tells it apart.
        EXPECT_EQ(r.status, 200) << proto::endpoint(c.ep).path;
        EXPECT_EQ(r.body, c.refusal) << proto::endpoint(c.ep).path;
    }
    // The same bodies under another player's key: refused wherever a right is needed.
    for (Ep ep : {Ep::sendMessage, Ep::joinLeaveAlliance, Ep::getPositionAndNewPlayer, Ep::getMyAllianceInfo,
                  Ep::donateGold, Ep::withdrawGold, Ep::researchAlliancePlace, Ep::sendAllianceMessage,
                  Ep::declareWar, Ep::acceptNewPlayer})
        EXPECT_EQ(call(ep, body, other.key).body, proto::endpoint(ep).refusal) << proto::endpoint(ep).path;
    // The flag in the shared body is -1: had the request under the other key gone through, Ragnar
    // would no longer be in his alliance.
    EXPECT_EQ(json(position(a), "myPosition"), "1");  // nothing changed
}

TEST_F(Alliances, ABodyNamingNobodyActsAsTheKeysLatestPlayer) {
    Device leader = player("Ragnar"), applicant = player("Bjorn");
    // A second player on the leader's device.
    Device second{leader.key, "Second7"};
    ASSERT_EQ(upload(second, 1, {{"name", "Sigrid"}, {"level1", "12"}}).body, kOk);
    ASSERT_EQ(join(leader, 1).body, kOk);
    ASSERT_EQ(join(applicant, 1).body, kOk);
    ASSERT_EQ(position(second).body, kNoAlliance);  // the key now plays Sigrid
    // Refused, because the key now stands for Sigrid, who leads no alliance.
    EXPECT_EQ(answer(leader, applicant, 1, "accept").body, kNok);
    // Asking for the leader's position names his id and so makes him the key's player again. It
    // also shows that the refusal left the request pending.
    EXPECT_EQ(json(position(leader), "newPlayerId"), "\"" + applicant.pid + "\"");  // plays Ragnar again
    EXPECT_EQ(answer(leader, applicant, 1, "accept").body, kOk);
    // An upload switches the key to Sigrid as well, which makes the next throwing out fail.
    ASSERT_EQ(upload(second, 1, {{"name", "Sigrid"}, {"level1", "12"}}).body, kOk);
    EXPECT_EQ(throw_out(leader, 1, 2).body, kNok);
    // Needed for its effect: the table request names the leader's id and switches the key back,
    // without which the last line would be refused too.
    ASSERT_EQ(alliances(leader).body.substr(0, 2), "1|");
    EXPECT_EQ(throw_out(leader, 1, 2).body, kOk);
}
