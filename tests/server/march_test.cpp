// Army orders, the march lists, settlement and reports over HTTP, reply bytes included.
#include "server/rules/war_rules.hpp"
#include "world_fixture.hpp"

using namespace kvtest;
using proto::Ep;

namespace {

// Puts two players on the map with known stocks that the tests below compute with. Castles are
// held back so that last_march() and the lists show the players' own marches; the castle test lets
// them go again.
class Marches : public WorldTest {
  protected:
    // Ragnar on slot 2 and Bjorn on slot 3, 60 s apart; the worked example's defence.
    void SetUp() override {
        WorldTest::SetUp();
        hold_castles();
        me = place({.name = "Ragnar", .vid = 2, .sp = 100});
        // These stocks decide the numbers further down: 50 soldiers, 20000 gold, 300 villagers and
        // tower 2. Changing one means working out the expected losses, loot and scores again.
        foe = place({.name = "Bjorn", .vid = 3, .sp = 50, .gold = 20000, .pop = 300, .tower = 2});
    }
    std::string attacks() { return call(Ep::getAllAttacks, {}, me.key).body; }
    Device me, foe;
};

}  // namespace

// The cases share one world and run from top to bottom. All orders up to "the first attack" must
// fail without leaving a march behind, and the two after it need that attack to be under way.
TEST_F(Marches, OrdersAreCheckedInOrder) {
    Device young = place({.name = "Young", .vid = 4, .level = 11});
    Device friendly = place({.name = "Ally", .vid = 5});
    // Has soldiers in store but no place on the map, so a refusal cannot come from a lack of
    // troops.
    Device homeless = device();
    ASSERT_EQ(upload(homeless, 1, {{"sp1", "100"}}).status, 200);
    set_alliance(me.pid, 2);
    set_alliance(friendly.pid, 2);
    Device thief{kvs::random_hex(32), me.pid};
    struct Case {
        const char* what;
        std::function<std::string()> order;
        std::string reply;
    };
    // Two refusals are told apart: NOK for an order that is not valid in itself, sendAttackNotOK
    // for a valid one that comes while another hostile march is out.
    const Case cases[] = {
        {"another key", [&] { return send(thief, foe.pid, 10); }, "NOK"},
        {"no soldiers", [&] { return send(me, foe.pid, 0); }, "NOK"},
        {"over 300", [&] { return send(me, foe.pid, 301); }, "NOK"},
        {"more than stored", [&] { return send(me, foe.pid, 101); }, "NOK"},
        {"origin not on the map", [&] { return send(homeless, foe.pid, 10); }, "NOK"},
        {"no such village", [&] { return send(me, foe.pid, 10, 1, "2"); }, "NOK"},
        {"a protected village", [&] { return send(me, young.pid, 10); }, "NOK"},
        {"an ally", [&] { return send(me, friendly.pid, 10); }, "NOK"},
        {"a house by the wrong number", [&] { return send(me, "SKH1", 10, 1, "2"); }, "NOK"},
        {"relocation to the same village", [&] { return send(me, me.pid, 10, 1, "1"); }, "NOK"},
        {"a server name as a player", [&] { return send(me, "CASTLE1", 10); }, "NOK"},
        {"a point without alliance", [&] { return send(foe, "rp1", 10, 1, "-1"); }, "NOK"},
        {"the first attack", [&] { return send(me, foe.pid, 10); }, "sendAttackOK"},
        {"a second hostile march", [&] { return send(me, "SKH1", 10, 1, "1"); }, "sendAttackNotOK"},
        // Nobody holds the point yet, so the rally is a fight too.
        {"a rally beside it", [&] { return send(me, "rp1", 10, 1, "-1"); }, "sendAttackNotOK"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.order(), c.reply) << c.what;
    // Sent soldiers leave the village at once; the refused orders took nothing.
    EXPECT_EQ(stored(me.pid).sp, 90);
    EXPECT_EQ(stored(homeless.pid).sp, 100);
}

TEST_F(Marches, BothSidesSeeTheMarchAndTheDefenderArmsIt) {
    // With nothing under way the two lists differ: a player's own list is empty text, the map's
    // list is "0".
    EXPECT_EQ(check(me), "");
    EXPECT_EQ(attacks(), "0");
    ASSERT_EQ(send(me, foe.pid, 100), "sendAttackOK");
    const kvs::MarchRecord m = last_march();
    const std::string id = std::to_string(m.id);
    EXPECT_EQ(m.arrives_ms - m.departed_ms, 60'000);
    // The last field is the number of seconds left, here the full 60.
    EXPECT_EQ(check(me), id + "|attacking|Bjorn|->|100|1|1|60");
    EXPECT_EQ(attacks(), "726|168|963|160|attack|60");
    // 49.5 seconds are left at this point and the list shows 50, so the part second is not cut
    // off. When the defender asks for the list, the march is also marked as armed with the current
    // time, which the check after it reads back.
    clock->advance_ms(10'500);
    EXPECT_EQ(check(foe), id + "|defending|Ragnar|->|100|1|1|50");
    EXPECT_EQ(last_march().armed_ms, clock->now_ms());
    // The refusal of the list looks like an empty list.
    EXPECT_EQ(check(Device{kvs::random_hex(32), foe.pid}), "");
    // Arrived: no row any more, but an armed march waits for the defender's result.
    clock->advance_s(60);
    EXPECT_EQ(check(foe), "");
    EXPECT_EQ(last_march().state, "marching");
}

// Follows one fight through every place it shows up: the march record, both villages, both scores,
// both reports and the battle list. Other tests reuse its figures.
TEST_F(Marches, TheServerSettlesTheWorkedExample) {
    ASSERT_EQ(send(me, foe.pid, 100), "sendAttackOK");
    const std::string id = std::to_string(last_march().id);
    clock->advance_s(60);
    EXPECT_EQ(check(me), "");  // settled first
    kvs::MarchRecord m = last_march();
    EXPECT_EQ(m.state, "settled");
    EXPECT_EQ(m.settled_by, "server");
    // Of 100 attackers 29 fall, so 71 come home. The 5200 gold moves from 20000 down to 14800 on
    // one side and from 20000 up to 25200 on the other. Damage is the loot plus the 14 lost
    // villagers, 5214.
    EXPECT_EQ(m.la, 29);
    EXPECT_EQ(m.g, 5200);
    EXPECT_EQ(m.lp, 14);
    EXPECT_EQ(m.damage, 5214);
    EXPECT_EQ(stored(foe.pid).sp, 0);
    EXPECT_EQ(stored(foe.pid).gold, 14800);
    EXPECT_EQ(stored(me.pid).sp, 71);
    EXPECT_EQ(stored(me.pid).gold, 25200);
    // 50 soldiers beaten, 14 villagers, and 5 for the 5200 gold, the same rate that turns 50000
    // gold into 50 in the skeleton house test. The report carries the sum, 69.
    EXPECT_EQ(player(me.pid).score, 50 + 14 + 5);
    EXPECT_EQ(player(foe.pid).score, 29);
    EXPECT_EQ(reports(me), id + "||win~5200~Bjorn~69");
    EXPECT_EQ(reports(foe), id + "||hit~5214~1~Ragnar~0");
    EXPECT_EQ(battles(), "Ragnar|1|29|Bjorn|1|50|5214|" + me.pid + "|" + foe.pid + "~");
    EXPECT_EQ(battles("2"), "0");
    // Settling again changes nothing.
    call(Ep::executeBattle, {{"battleId", id}, {"realm", "1"}}, me.key);
    // The march was settled by a mere read of the list. Neither an explicit order to fight nor a
    // sweep may pay out loot, soldiers or score a second time.
    sweep();
    EXPECT_EQ(stored(me.pid).sp, 71);
    EXPECT_EQ(player(me.pid).score, 69);
}

TEST_F(Marches, AFightBetweenAlliancesAtWarCountsInTheirWarOnlyWhileItRuns) {
    set_alliance(me.pid, 2);
    set_alliance(foe.pid, 1);
    // Bjorn's alliance declared on Ragnar's; a second pair of alliances is at war too.
    server->storage().write([&](kvs::StorageTx& tx) {
        // Dated back by the whole pending time, so the war is already running when the march
        // leaves.
        tx.rivals().add_war(kvs::new_war(1, 2, clock->now_ms() - kvs::kWarPendingMs));
        tx.rivals().add_war(kvs::new_war(3, 4, clock->now_ms() - kvs::kWarPendingMs));
        return true;
    });
    // Finds a war by the alliance that declared it, which is enough as the two wars have different
    // ones. If there is none, a default record comes back.
    auto war_of = [&](std::int64_t att) {
        kvs::WarRecord found;
        server->storage().read([&](kvs::StorageTx& tx) {
            for (const kvs::WarRecord& w : tx.rivals().wars())
                if (w.att == att) found = w;
        });
        return found;
    };
    ASSERT_EQ(send(me, foe.pid, 100), "sendAttackOK");
    clock->advance_s(60);
    sweep();
    // The worked example: Ld 50, Lp 14, G 5200 for the attacker's side; La 29 for the defender's.
    EXPECT_EQ(war_of(1).def_points, 50 + 14 + 52);
    EXPECT_EQ(war_of(1).att_points, 29);
    // The other pair of alliances had no part in the fight and must stay at zero.
    EXPECT_EQ(war_of(3).att_points + war_of(3).def_points, 0);
    sweep();  // settled once, counted once
    EXPECT_EQ(war_of(1).def_points, 116);

    // Once the war has ended a fight counts no more.
    clock->advance_s(kvs::kWarRunningMs / 1000);
    // Both villages get their first stocks back, so the same fight would add 116 and 29 again if
    // it still counted.
    set_village(foe.pid, 1, {.name = "Bjorn", .vid = 3, .sp = 50, .gold = 20000, .pop = 300, .tower = 2});
    set_village(me.pid, 1, {.name = "Ragnar", .vid = 2, .sp = 100});
    ASSERT_EQ(send(me, foe.pid, 100), "sendAttackOK");
    clock->advance_s(60);
    sweep();
    EXPECT_EQ(war_of(1).def_points, 116);
    EXPECT_EQ(war_of(1).att_points, 29);
}

// A settled battle must survive uploads from devices that have not heard of it. Its effect is
// applied as a difference on top of what they send, until the download hands it over.
TEST_F(Marches, LootReachesBothDownloadsThroughUploadsInBetween) {
    ASSERT_EQ(send(me, foe.pid, 100), "sendAttackOK");
    clock->advance_s(60);
    sweep();
    // Both devices upload their own older view before they download.
    ASSERT_EQ(upload(me, 1,
                     {{"name", "Ragnar"},
                      {"gold", "20000"},
                      {"sp1", "0"},
                      {"pop1", "300"},
                      {"house", "6"},
                      {"level1", "20"}})
                  .status,
              200);
    ASSERT_EQ(upload(foe, 1,
                     {{"name", "Bjorn"},
                      {"gold", "19800"},
                      {"sp1", "50"},
                      {"pop1", "300"},
                      {"t1", "2"},
                      {"house", "6"},
                      {"level1", "20"}})
                  .status,
              200);
    nlohmann::json mine = json_of(download(me));
    // The device reported 0 soldiers after sending all 100 away; the 71 survivors are added to
    // that. Gold works alike: 20000 uploaded plus 5200 looted is 25200.
    EXPECT_EQ(mine["sp"], 71);
    EXPECT_EQ(mine["gold"], 25200);
    EXPECT_EQ(mine["score"], 69);
    nlohmann::json theirs = json_of(download(foe));
    EXPECT_EQ(theirs["sp"], 0);
    // The device reported 19800, having spent 200 meanwhile, so the loss of 5200 leaves 14600 and
    // not the 14800 of the settled village.
    EXPECT_EQ(theirs["gold"], 14600);
    EXPECT_EQ(theirs["pop"], 300 - 14 + 1);  // a villager grew during the march
    EXPECT_EQ(theirs["score"], 29);
    // Folded: uploads from now on are taken as they stand.
    ASSERT_EQ(
        upload(
            foe, 1,
            {{"gold", "14600"}, {"sp1", "0"}, {"pop1", "287"}, {"t1", "2"}, {"house", "6"}, {"level1", "20"}})
            .status,
        200);
    EXPECT_EQ(json_of(download(foe))["gold"], 14600);
}

TEST_F(Marches, AnUploadBuiltBeforeTheDownloadKeepsWhatItFolded) {
    // The lg value of a download marks which state a device has seen. It is kept from before the
    // battle so that an upload can later be sent as if built on that older state.
    const std::int64_t before = json_of(download(foe))["lg"];
    ASSERT_EQ(send(me, foe.pid, 100), "sendAttackOK");
    clock->advance_s(60);
    sweep();
    nlohmann::json j = json_of(download(foe));
    EXPECT_EQ(j["gold"], 14800);
    EXPECT_GT(j["lg"].get<std::int64_t>(), before);
    // An upload the device built from its older state arrives after that download.
    auto stale = village_values(foe, 1,
                                {{"name", "Bjorn"},
                                 {"gold", "20000"},
                                 {"sp1", "50"},
                                 {"pop1", "300"},
                                 {"t1", "2"},
                                 {"house", "6"},
                                 {"level1", "20"}});
    // The stale upload is answered OK like any other, yet its values are not taken: gold stays at
    // 14800 and the soldiers at 0.
    ASSERT_EQ(call_marked(Ep::sendVillage1Info, stale, foe.key, before).body, R"({"resp":"OK"})");
    EXPECT_EQ(stored(foe.pid).gold, 14800);
    EXPECT_EQ(stored(foe.pid).sp, 0);
    // The same upload sent after the download was applied is the client's own news.
    ASSERT_EQ(call_marked(Ep::sendVillage1Info, stale, foe.key, j["lg"]).body, R"({"resp":"OK"})");
    // The very same values count once they carry the mark of the newer download, so the mark
    // decides and not the content.
    EXPECT_EQ(stored(foe.pid).gold, 20000);
}

TEST_F(Marches, RecallBringsTheArmyBackOnce) {
    ASSERT_EQ(send(me, foe.pid, 100), "sendAttackOK");
    const std::int64_t id = last_march().id;
    // Recall answers 1 or 0. Being the target of the march gives no right to call it back.
    EXPECT_EQ(recall(foe, id), "0");  // not the owner
    EXPECT_EQ(recall(me, id), "1");
    // Asking twice gives the same answer, as a client may not have received the first one, but the
    // 100 soldiers return only once.
    EXPECT_EQ(recall(me, id), "1");
    EXPECT_EQ(stored(me.pid).sp, 100);
    EXPECT_EQ(player(me.pid).score, -11);
    EXPECT_EQ(last_march().state, "recalled");
    // Mirrored: the client adds the soldiers back itself, so nothing waits for its download.
    EXPECT_EQ(json_of(download(me))["sp"], 100);
    // Too late once arrived, and never for an unknown march.
    ASSERT_EQ(send(me, foe.pid, 10), "sendAttackOK");
    // After 60 seconds the march has arrived, and from then on even its owner cannot call it back.
    clock->advance_s(60);
    EXPECT_EQ(recall(me, last_march().id), "0");
    EXPECT_EQ(recall(me, 999), "0");
    EXPECT_EQ(recall(me, -3), "0");
}

TEST_F(Marches, DefenceResultsAreTakenOnceAndOnlyInTime) {
    ASSERT_EQ(send(me, foe.pid, 100), "sendAttackOK");
    const std::int64_t id = last_march().id;
    // The defender has not asked for the list yet, so the march is not armed and no result can be
    // accepted.
    EXPECT_EQ(result(foe, id, 5, 3), "-1");  // not armed
    check(foe);
    clock->advance_s(9);
    EXPECT_EQ(result(foe, id, 5, 3), "-1");  // armed a moment ago: never fought
    // Nine seconds after arming is too soon and ten is enough. The clock is moved in two steps to
    // pin both sides of that limit.
    clock->advance_s(1);
    EXPECT_EQ(result(me, id, 5, 3), "-1");  // not the defender
    EXPECT_EQ(result(foe, 999, 5, 3), "-1");
    // Reports 5 villagers and 999 soldiers lost. The village holds 50, so it drops to 0 soldiers
    // and from 300 to 295 villagers. The repeat gets the same answer but takes nothing more.
    EXPECT_EQ(result(foe, id, 5, 999), "1");
    EXPECT_EQ(result(foe, id, 5, 999), "1");
    // Losses are clamped to what the village holds and counted once.
    EXPECT_EQ(stored(foe.pid).sp, 0);
    EXPECT_EQ(stored(foe.pid).pop, 295);
    EXPECT_EQ(player(foe.pid).score, 0);
    const std::string sid = std::to_string(id);
    EXPECT_EQ(reports(me), sid + "||defenderWin~100~1");
    EXPECT_EQ(reports(foe), sid + "||hit~-5~1~Ragnar~0");
    EXPECT_EQ(battles(), "Ragnar|1|100|Bjorn|1|50|0|" + me.pid + "|" + foe.pid + "~");
    // The defender won, so none of the 100 attackers come home.
    EXPECT_EQ(stored(me.pid).sp, 0);
}

TEST_F(Marches, ALateResultFindsTheBattleSettled) {
    ASSERT_EQ(send(me, foe.pid, 100), "sendAttackOK");
    const std::int64_t id = last_march().id;
    check(foe);
    // Travel takes 60 seconds, and an armed march then waits 900 more for the defender's result.
    // With that time used up the server settles the fight itself, with the 71 survivors of the
    // worked example.
    clock->advance_s(60 + 900);
    EXPECT_EQ(result(foe, id, 5, 3), "-1");
    EXPECT_EQ(last_march().settled_by, "server");
    EXPECT_EQ(result(foe, id, 5, 3), "-1");
    EXPECT_EQ(stored(me.pid).sp, 71);
}

TEST_F(Marches, ReportsAreServedOldestFirstUntilSeen) {
    ASSERT_EQ(send(me, foe.pid, 100), "sendAttackOK");
    const std::string id = std::to_string(last_march().id);
    clock->advance_s(60);
    sweep();
    EXPECT_EQ(reports(foe), id + "||hit~5214~1~Ragnar~0");
    // Asking twice brings the same report, since being served does not yet mark it as seen; the
    // call after this does.
    EXPECT_EQ(reports(foe), id + "||hit~5214~1~Ragnar~0");
    EXPECT_EQ(call(Ep::updateBattleSeen, {{"pId", foe.pid}, {"battleId", id}}, foe.key).body,
              R"({"resp":"OK"})");
    EXPECT_EQ(reports(foe), "");
    // An unknown battle is refused and not silently accepted.
    EXPECT_EQ(call(Ep::updateBattleSeen, {{"pId", foe.pid}, {"battleId", "77"}}, foe.key).body,
              R"({"resp":"NOK"})");
    // Served three times counts as seen.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(reports(me), id + "||win~5200~Bjorn~69");
    EXPECT_EQ(reports(me), "");
    // A key that does not belong to the player gets the same empty text as a player without
    // reports.
    EXPECT_EQ(reports(Device{kvs::random_hex(32), me.pid}), "");
}

TEST_F(Marches, BattleListPagesNewestFirst) {
    // 300 soldiers are plenty for twelve marches of one soldier each.
    Device rich = place({.name = "Rich", .vid = 6, .sp = 300});
    std::vector<std::string> ids;
    for (int i = 0; i < 12; ++i) {
        ASSERT_EQ(send(rich, "SKH1", 1, 1, "1"), "sendAttackOK") << i;
        ids.push_back(std::to_string(last_march().id));
        // Two minutes and a sweep settle each march before the next order, as a second hostile
        // march beside it would be refused.
        clock->advance_s(120);
        sweep();
    }
    const std::string page1 = battles("1");
    EXPECT_EQ(std::count(page1.begin(), page1.end(), '~'), 9);
    EXPECT_TRUE(page1.starts_with("Rich|1|1|Skeleton House|1|"));
    const std::string page2 = battles("2");
    // Nine rows on the first page and one on the second: of the twelve battles only the newest ten
    // can be listed, and a third page is already empty.
    EXPECT_EQ(std::count(page2.begin(), page2.end(), '~'), 1);
    // A page number that is zero or no number at all gives the first page.
    EXPECT_EQ(battles("0"), page1);
    EXPECT_EQ(battles("x"), page1);
    EXPECT_EQ(battles("3"), "0");
}

TEST_F(Marches, SkeletonHousesFallAndGrowBack) {
    ASSERT_EQ(send(me, "SKH1", 100, 1, "1"), "sendAttackOK");
    EXPECT_EQ(check(me), std::to_string(last_march().id) + "|attacking|Skeleton House|->|100|1|1|218");
    clock->advance_s(218);
    sweep();
    kvs::MarchRecord m = last_march();
    // 14 of 100 soldiers fall, leaving 86, and the 50000 gold comes on top of Ragnar's 20000. The
    // 85 points are the house's 35 soldiers plus 50 for the gold.
    EXPECT_EQ(m.la, 14);
    EXPECT_EQ(m.g, 50000);
    EXPECT_EQ(stored(me.pid).sp, 86);
    EXPECT_EQ(stored(me.pid).gold, 70000);
    EXPECT_EQ(reports(me), std::to_string(m.id) + "||win~50000~Skeleton House~85");
    // The house is the last record of its region, so everything after the final bar is its row.
    auto house = [&] {
        std::string r = call(Ep::getAllVillages, {{"regionid", "1"}}, me.key).body;
        return r.substr(r.rfind('|') + 1);
    };
    EXPECT_EQ(house(), "1001,SKH1,Skeleton House,1,0,0,0,2000,450,0");
    // Ten minutes bring back 5 people and 2 soldiers of the 250 and 35 a full house has, so it
    // recovers bit by bit and not all at once.
    clock->advance_s(600);
    EXPECT_EQ(house(), "1001,SKH1,Skeleton House,1,0,5,2,2000,450,0");
}

TEST_F(Marches, RallyPointsAreTakenReinforcedAndHeld) {
    Device friendly = place({.name = "Ally", .vid = 5, .sp = 100});
    Device enemy = place({.name = "Enemy", .vid = 6, .sp = 100});
    set_alliance(me.pid, 2);
    set_alliance(friendly.pid, 2);
    set_alliance(enemy.pid, 3);
    // Rally points are addressed with -1 where a village number would stand.
    ASSERT_EQ(send(me, "rp1", 50, 1, "-1"), "sendAttackOK");
    EXPECT_EQ(last_march().kind, "rally_attack");
    EXPECT_EQ(check(me), std::to_string(last_march().id) + "|attacking|RP1|->|50|1|-1|110");
    clock->advance_s(110);
    sweep();
    EXPECT_EQ(reports(me), std::to_string(last_march().id) + "||win~0~RP1~10");
    ASSERT_EQ(send(friendly, "rp1", 30, 1, "-1"), "sendAttackOK");
    // The same order takes a different kind depending on who holds the point: a member of the
    // holding alliance reinforces it, while anyone else attacks, as the next march shows.
    EXPECT_EQ(last_march().kind, "reinforce");
    ASSERT_EQ(send(enemy, "rp1", 20, 1, "-1"), "sendAttackOK");
    EXPECT_EQ(last_march().kind, "rally_attack");
    // Long enough for both marches, so one sweep has to settle the reinforcement and the attack
    // together. The 50 and 30 soldiers stand as 80 when the enemy arrives.
    clock->advance_s(400);
    sweep();
    auto rp1 = [&] {
        std::string r = call(Ep::getAllRP, {}, me.key).body;
        return r.substr(0, r.find('|'));
    };
    // 80 troops at level 1 held 20 and lost 10 of them.
    EXPECT_EQ(rp1(), "rp1,2,Ragnar,70,1,900,800");
    kvs::DonationRecord brought;
    // Soldiers brought as reinforcement are also booked as the player's gift to the alliance, here
    // all 30.
    server->storage().read([&](kvs::StorageTx& tx) { brought = tx.rivals().donation(friendly.pid, 2); });
    EXPECT_EQ(brought.army, 30);
    EXPECT_EQ(reports(enemy), std::to_string(last_march().id) + "||defenderWin~20~-1");
    // Newest first: the failed attack of Enemy with 10 defenders lost, then Ragnar's taking of the
    // empty point without losses.
    EXPECT_TRUE(battles().starts_with("Enemy|1|20|RP1|-1|10|0|" + enemy.pid + "|rp1~Ragnar|1|0|RP1|-1|0|0|"));
}

TEST_F(Marches, RelocationMovesSoldiersToAnotherVillage) {
    // The second village starts with 5 soldiers, so the 30 arriving must be added to them to make
    // 35.
    set_village(me.pid, 2, {.vid = 7, .level = 0, .sp = 5});
    ASSERT_EQ(send(me, me.pid, 30, 1, "2"), "sendAttackOK");
    EXPECT_EQ(check(me), std::to_string(last_march().id) + "|Relocate|Ragnar|->|30|1|2|168");
    // Not hostile: an attack may march beside it.
    ASSERT_EQ(send(me, foe.pid, 10), "sendAttackOK");
    clock->advance_s(200);
    sweep();
    EXPECT_EQ(stored(me.pid, 2).sp, 35);
    // The download shows the same 35 as the stored village, so the arrivals are not added a second
    // time on the way to the client.
    EXPECT_EQ(json_of(download(me, 2))["sp"], 35);
}

TEST_F(Marches, CastlesMarchOnUnprotectedVillages) {
    release_castles();
    // Asking for the castle's list is what sends the march out, so the record is read only after
    // this call.
    const std::string list = call(Ep::getCastle1Attacks, {}, me.key).body;
    const kvs::MarchRecord m = last_march();
    ASSERT_EQ(m.kind, "castle");
    EXPECT_EQ(m.target, me.pid);  // the lower slot of two never hit
    EXPECT_EQ(m.soldiers, 40);
    EXPECT_EQ(list, "726|168|" + std::to_string(m.id) + "|320");
    // The second castle has sent nothing; the march belongs to the first one's list alone.
    EXPECT_EQ(call(Ep::getCastle2Attacks, {}, me.key).body, "0");
    // Not on the map of player marches, but on the list of its target.
    EXPECT_EQ(attacks(), "0");
    EXPECT_EQ(check(me), std::to_string(m.id) + "|defending|Mighty Castle|->|40|1|1|320");
    // The target's own look at the list just before has armed the march, so after the 320 seconds
    // of travel the server waits another 900 for a result before it settles.
    clock->advance_s(320 + 900);
    sweep();
    // 40 against 100 spearmen: held, 20 lost.
    EXPECT_EQ(stored(me.pid).sp, 80);
    EXPECT_EQ(reports(me), std::to_string(m.id) + "||hit~0~1~Mighty Castle~0");
    // The castle's 40 soldiers are gone, Ragnar lost 20 of his 100, and the damage is 0 because a
    // village that holds is not looted.
    EXPECT_EQ(battles(), "Mighty Castle|1|40|Ragnar|1|20|0|CASTLE1|" + me.pid + "~");
    // One an hour after the last was settled.
    EXPECT_EQ(call(Ep::getCastle1Attacks, {}, me.key).body, "0");
    // Moves a full hour on from the settlement, after which the same call sends the next march.
    clock->advance_s(3600);
    EXPECT_NE(call(Ep::getCastle1Attacks, {}, me.key).body, "0");
    // It held, so it was not hit: the lowest slot again.
    EXPECT_EQ(last_march().target, me.pid);
}
