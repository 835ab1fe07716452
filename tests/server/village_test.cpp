// Village uploads and downloads over HTTP, with the server's time-based rules on a moved clock.
#include "server/rules/daily_reward.hpp"
#include "server/rules/village_settle.hpp"
#include "server_fixture.hpp"

using namespace kvtest;
using proto::Ep;

namespace {

class Villages : public ServerTest {
  protected:
    // Gives the player village vn, as colonising will.
    void grant_village(const Device& d, int vn) {
        server->storage().write([&](kvs::StorageTx& tx) {
            auto v = kvs::default_village(d.pid, vn, clock->now_ms());
            v.slot = 100 + vn;
            v.x = 10 * vn;
            v.y = 20 * vn;
            tx.put_village(v);
            return true;
        });
    }
    void add_pending(const Device& d, int vn, kvs::Adjustment a) {
        server->storage().write([&](kvs::StorageTx& tx) {
            tx.add_pending(d.pid, vn, a);
            return true;
        });
    }
    nlohmann::json down(const Device& d, int vn = 1, int collect = 0) {
        return json_of(download(d, vn, collect));
    }
};

const std::map<std::string, std::string> kVillage1 = {
    {"name", "Ragnar"}, {"gold", "12345"}, {"pop1", "420"},      {"sp1", "37"},  {"w1", "2"},
    {"t1", "3"},        {"level1", "7"},   {"house", "5"},       {"pitch", "4"}, {"arrows", "55"},
    {"shield", "100"},  {"bow", "2"},      {"ip", "203.0.113.9"}};

}  // namespace

TEST_F(Villages, RoundTripOfTheMainVillage) {
    Device d = device();
    ASSERT_EQ(upload(d, 1, kVillage1).body, R"({"resp":"OK"})");
    nlohmann::json j = down(d);
    EXPECT_EQ(j["name"], "Ragnar");
    EXPECT_EQ(j["gold"], 12345);
    EXPECT_EQ(j["pop"], 420);
    EXPECT_EQ(j["sp"], 37);
    EXPECT_EQ(j["wall"], 2);
    EXPECT_EQ(j["towerlevel"], 3);
    EXPECT_EQ(j["level"], 7);
    EXPECT_EQ(j["house"], 5);
    EXPECT_EQ(j["pitch"], 4);
    EXPECT_EQ(j["arrows"], 55);
    EXPECT_EQ(j["shield"], 100);
    EXPECT_EQ(j["bow"], 2);
    // The same upload again changes nothing: the client resends until acknowledged.
    ASSERT_EQ(upload(d, 1, kVillage1).body, R"({"resp":"OK"})");
    EXPECT_EQ(down(d), j);
}

TEST_F(Villages, RoundTripOfAColonisedVillage) {
    Device d = device();
    ASSERT_EQ(upload(d, 1, kVillage1).status, 200);
    // Not owned yet: refused, and nothing appears.
    EXPECT_EQ(upload(d, 3).body, R"({"resp":"NOK"})");
    EXPECT_EQ(download(d, 3).body, R"({"resp":"NOK"})");
    grant_village(d, 3);
    ASSERT_EQ(upload(d, 3,
                     {{"gold", "777"},
                      {"pop3", "250"},
                      {"sp3", "12"},
                      {"w3", "1"},
                      {"t3", "2"},
                      {"level3", "3"},
                      {"house", "3"},
                      {"pitch", "1"}})
                  .body,
              R"({"resp":"OK"})");
    nlohmann::json j = down(d, 3);
    EXPECT_EQ(j["gold"], 777);
    EXPECT_EQ(j["pop"], 250);
    EXPECT_EQ(j["sp"], 12);
    EXPECT_EQ(j["wall"], 1);
    EXPECT_EQ(j["towerlevel"], 2);
    EXPECT_EQ(j["level"], 3);
    EXPECT_EQ(j["house"], 3);
    EXPECT_EQ(j["x"], 30);
    EXPECT_EQ(j["y"], 60);
    EXPECT_EQ(j["villages"], 1);
    // What belongs to the player comes from the main village.
    EXPECT_EQ(j["name"], "Ragnar");
    EXPECT_EQ(j["arrows"], 55);
    // Village 1 kept its own values.
    EXPECT_EQ(down(d, 1)["gold"], 12345);
}

TEST_F(Villages, StoredLevelMinusTwoBecomesTrainingAndAnEmptyNameKeepsTheOld) {
    Device d = device();
    ASSERT_EQ(upload(d, 1, {{"name", "Bjorn"}, {"level1", "4"}}).status, 200);
    ASSERT_EQ(upload(d, 1, {{"name", ""}, {"level1", "-2"}}).status, 200);
    nlohmann::json j = down(d);
    EXPECT_EQ(j["level"], -1);
    EXPECT_EQ(j["name"], "Bjorn");
}

TEST_F(Villages, GoldBelowZeroIsAVillageNotNonsense) {
    // A lost defence takes 200 gold for every missing villager, so a real village can owe gold; were
    // it refused, its client would resend the upload for ever.
    Device d = device();
    ASSERT_EQ(upload(d, 1, {{"gold", "-1500"}}).body, R"({"resp":"OK"})");
    EXPECT_EQ(down(d)["gold"], -1500);
    clock->advance_s(20);
    EXPECT_EQ(down(d, 1, -1)["gold"], -1498);
}

TEST_F(Villages, GoldMineFillsCapsAndIsCollectedOnce) {
    Device d = device();
    ASSERT_EQ(upload(d, 1, {{"gold", "1000"}, {"pop1", "300"}, {"house", "3"}}).status, 200);
    // 300 villagers: 3 gold a step of 10 seconds; a step not yet complete counts nothing.
    clock->advance_s(95);
    EXPECT_EQ(down(d)["goldmine"], 27);
    clock->advance_s(5);
    EXPECT_EQ(down(d)["goldmine"], 30);
    // A long time away: full at 5400 and no further.
    clock->advance_s(3 * 3600 * 24);
    EXPECT_EQ(down(d)["goldmine"], 5400);
    nlohmann::json j = down(d, 1, -1);
    EXPECT_EQ(j["goldmine"], 0);
    EXPECT_EQ(j["gold"], 6400);
    // The client repeats the collect until answered: the repeat brings nothing more.
    j = down(d, 1, -1);
    EXPECT_EQ(j["gold"], 6400);
    EXPECT_EQ(j["goldmine"], 0);
    clock->advance_s(10);
    EXPECT_EQ(down(d)["goldmine"], 3);
}

TEST_F(Villages, PopulationGrowsTowardTheHousesCap) {
    Device d = device();
    ASSERT_EQ(upload(d, 1, {{"pop1", "190"}, {"house", "2"}}).status, 200);
    clock->advance_s(5 * 60 + 30);
    EXPECT_EQ(down(d)["pop"], 195);
    clock->advance_s(3600);
    EXPECT_EQ(down(d)["pop"], 200);
    // A new house raises the cap, and growth goes on from there.
    ASSERT_EQ(upload(d, 1, {{"pop1", "200"}, {"house", "3"}}).status, 200);
    clock->advance_s(120);
    EXPECT_EQ(down(d)["pop"], 202);
}

TEST_F(Villages, GrowthWhileTheClientWasAwayIsAddedToItsNextUpload) {
    Device d = device();
    ASSERT_EQ(upload(d, 1, {{"pop1", "100"}, {"house", "6"}}).status, 200);
    clock->advance_s(10 * 60);
    // The client has not downloaded since: its 100 villagers plus the 10 that came.
    ASSERT_EQ(upload(d, 1, {{"pop1", "100"}, {"house", "6"}, {"gold", "50"}}).status, 200);
    ASSERT_EQ(upload(d, 1, {{"pop1", "100"}, {"house", "6"}, {"gold", "50"}}).status, 200);
    nlohmann::json j = down(d);
    EXPECT_EQ(j["pop"], 110);
    // Downloaded now: the next upload is the client's view alone.
    ASSERT_EQ(upload(d, 1, {{"pop1", "110"}, {"house", "6"}, {"gold", "50"}}).status, 200);
    EXPECT_EQ(down(d)["pop"], 110);
}

TEST_F(Villages, UpkeepOfALargeArmy) {
    Device d = device();
    struct Case {
        int spearmen, per_hour;
    };
    // int((spearmen - 1) / 150) x 360 an hour, nothing up to 150.
    for (Case c : {Case{150, 0}, Case{151, 360}, Case{301, 720}, Case{450, 720}, Case{451, 1080}}) {
        ASSERT_EQ(upload(d, 1, {{"sp1", std::to_string(c.spearmen)}, {"gold", "100000"}}).status, 200);
        down(d);
        clock->advance_s(3600 + 1800);
        nlohmann::json j = down(d);
        EXPECT_EQ(j["upkeep"], c.per_hour) << c.spearmen;
        EXPECT_EQ(j["gold"], 100000 - c.per_hour) << c.spearmen;
        // The half hour left over counts toward the next hour, and a download reports only once.
        clock->advance_s(1800);
        j = down(d);
        EXPECT_EQ(j["upkeep"], c.per_hour) << c.spearmen;
        EXPECT_EQ(down(d)["upkeep"], 0);
    }
    // Upkeep never takes the gold below 0.
    ASSERT_EQ(upload(d, 1, {{"sp1", "301"}, {"gold", "1000"}}).status, 200);
    down(d);
    clock->advance_s(2 * 3600);
    nlohmann::json j = down(d);
    EXPECT_EQ(j["upkeep"], 1000);
    EXPECT_EQ(j["gold"], 0);
}

TEST_F(Villages, UpkeepTakenBetweenDownloadsReachesTheNextUpload) {
    Device d = device();
    ASSERT_EQ(upload(d, 1, {{"sp1", "301"}, {"gold", "5000"}}).status, 200);
    down(d);
    clock->advance_s(3600);
    // The client still believes in its 5000 gold.
    ASSERT_EQ(upload(d, 1, {{"sp1", "301"}, {"gold", "5000"}}).status, 200);
    nlohmann::json j = down(d);
    EXPECT_EQ(j["gold"], 5000 - 720);
    EXPECT_EQ(j["upkeep"], 720);
}

TEST_F(Villages, DailyChestOncePerDayAndItsRunOfDays) {
    Device d = device();
    auto dr = [&] { return down(d)["dr"].get<int>(); };
    auto take = [&] { return call(Ep::updateDailyReward, {{"pid", d.pid}}, d.key); };
    ASSERT_EQ(upload(d, 1, {{"level1", "5"}}).status, 200);
    EXPECT_EQ(dr(), 0);  // no chest below level 6
    ASSERT_EQ(upload(d, 1, {{"level1", "6"}}).status, 200);
    EXPECT_EQ(dr(), 1);
    // The client posts the mark twice; the second changes nothing.
    EXPECT_EQ(take().body, R"({"resp":"OK"})");
    EXPECT_EQ(take().body, R"({"resp":"OK"})");
    EXPECT_EQ(dr(), 0);
    const int expected[] = {2, 3, 4, 5, 5};
    for (int want : expected) {
        clock->advance_ms(kvs::kDayMs);
        EXPECT_EQ(dr(), want);
        take();
    }
    // A day missed starts the run again.
    clock->advance_ms(2 * kvs::kDayMs);
    EXPECT_EQ(dr(), 1);
    // A day played without taking the chest still counts.
    clock->advance_ms(kvs::kDayMs);
    EXPECT_EQ(dr(), 2);
    clock->advance_ms(kvs::kDayMs);
    EXPECT_EQ(dr(), 3);
}

TEST_F(Villages, ServerMadeChangesWaitForTheOwnersDownload) {
    Device d = device();
    ASSERT_EQ(upload(d, 1, {{"gold", "1000"}, {"sp1", "50"}, {"pop1", "300"}, {"house", "3"}}).status, 200);
    down(d);
    // A battle the client has not heard of: 20 spearmen and 30 villagers lost, 500 gold won.
    kvs::Adjustment battle;
    battle.gold = 500;
    battle.sp = -20;
    battle.pop = -30;
    add_pending(d, 1, battle);
    // The client uploads its own view after a purchase, twice: the adjustment counts once.
    ASSERT_EQ(upload(d, 1, {{"gold", "900"}, {"sp1", "50"}, {"pop1", "300"}, {"house", "3"}}).status, 200);
    ASSERT_EQ(upload(d, 1, {{"gold", "900"}, {"sp1", "50"}, {"pop1", "300"}, {"house", "3"}}).status, 200);
    nlohmann::json j = down(d);
    EXPECT_EQ(j["gold"], 1400);
    EXPECT_EQ(j["sp"], 30);
    EXPECT_EQ(j["pop"], 270);
    // Folded in: the next upload is taken as it stands.
    ASSERT_EQ(upload(d, 1, {{"gold", "1400"}, {"sp1", "30"}, {"pop1", "270"}, {"house", "3"}}).status, 200);
    j = down(d);
    EXPECT_EQ(j["gold"], 1400);
    EXPECT_EQ(j["sp"], 30);
}

TEST_F(Villages, RestartKeepsTheData) {
    Device d = device();
    ASSERT_EQ(upload(d, 1, kVillage1).status, 200);
    ASSERT_EQ(call(Ep::saveRegistration, {{"email", "ragnar@example.com"}, {"pid", d.pid}}, d.key).status,
              200);
    std::string before = download(d).body;
    restart();
    EXPECT_EQ(download(d).body, before);
    // The key binding survived too: another key still cannot touch the village.
    Device thief{kvs::random_hex(32), d.pid};
    EXPECT_EQ(download(thief).body, proto::kTakenRefusal);
}
