// The map's readers and the grant of villages over HTTP, reply bytes included.
#include "world_fixture.hpp"

using namespace kvtest;
using proto::Ep;

namespace {

class Map : public WorldTest {
  protected:
    std::string region(const Device& d, const std::string& r) {
        return call(Ep::getAllVillages, {{"regionid", r}}, d.key).body;
    }
    std::string info(const Device& d, const std::string& vid) {
        return call(Ep::getVillageInfo, {{"vid", vid}}, d.key).body;
    }
    std::string colonise(const Device& d, const std::string& vid) {
        return call(Ep::getNewVillage, {{"pId", d.pid}, {"villageid", vid}, {"realm", "1"}}, d.key).body;
    }
};

std::vector<std::string> records(const std::string& body) {
    std::vector<std::string> out;
    std::size_t start = 0;
    for (;;) {
        auto bar = body.find('|', start);
        out.push_back(body.substr(start, bar - start));
        if (bar == std::string::npos) return out;
        start = bar + 1;
    }
}

}  // namespace

TEST_F(Map, RegionListHoldsEverySlotAndItsHouse) {
    Device me = place({.name = "Ragnar", .vid = 2, .level = 20});
    Device young = place({.name = "Bjorn", .vid = 3, .level = 5});
    set_alliance(young.pid, 3);
    auto r1 = records(region(me, "1"));
    ASSERT_EQ(r1.size(), 201u);
    EXPECT_EQ(r1[0], "1,,0,0,0,550,176");
    // Field 4 is the protection state for every village, the asker's own too.
    EXPECT_EQ(r1[1], "2,Ragnar,0,0,0,726,168");
    EXPECT_EQ(r1[2].substr(0, 12), "3,Bjorn,0,1,");
    EXPECT_EQ(r1[2].substr(12, 2), "3,");
    EXPECT_EQ(r1[200], "1001,SKH1,Skeleton House,1,0,250,35,2000,450,0");
    // A region out of range is region 1; region 4 ends with its own house.
    EXPECT_EQ(region(me, "9"), region(me, "1"));
    auto r4 = records(region(me, "4"));
    EXPECT_EQ(r4[0].substr(0, 4), "601,");
    EXPECT_EQ(r4[200], "1004,SKH4,Skeleton House,4,0,250,80,6000,3450,0");
    // Without a key: the refusal.
    EXPECT_EQ(call(Ep::getAllVillages, {{"regionid", "1"}}, "").body, "NOK");
}

TEST_F(Map, AttackedAndAbandonedShowOnTheList) {
    Device me = place({.name = "Ragnar", .vid = 2, .level = 20, .sp = 100});
    Device other = place({.name = "Bjorn", .vid = 3, .level = 20});
    ASSERT_EQ(send(me, other.pid, 50), "sendAttackOK");
    EXPECT_EQ(records(region(me, "1"))[2], "3,Bjorn,1,0,0,963,160");
    clock->advance_ms(kvs::kAbandonedAfterMs);
    // Nobody has been seen for three weeks; the march arrived long ago and is settled first.
    auto r = records(region(me, "1"));
    EXPECT_EQ(r[1], "2,Ragnar,0,-1,0,726,168");
    EXPECT_EQ(r[2], "3,Bjorn,0,-1,0,963,160");
}

TEST_F(Map, VillageDetailsShowTheSpyBracket) {
    Device me = place({.name = "Ragnar",
                       .vid = 2,
                       .level = 20,
                       .sp = 77,
                       .gold = 60000,
                       .pop = 250,
                       .tower = 3,
                       .wall = 1});
    EXPECT_EQ(info(me, "2"), R"({"resp":"OK","pid":")" + me.pid +
                                 R"(","pname":"Ragnar","pvn":1,"pop":250,"sp":77,"t":3,"w":1,"gold":50000})");
    EXPECT_EQ(info(me, "5"),
              R"({"resp":"OK","pid":"","pname":"","pvn":0,"pop":0,"sp":0,"t":0,"w":0,"gold":0})");
    for (const char* bad : {"0", "801", "x", ""}) EXPECT_EQ(info(me, bad), R"({"resp":"NOK"})") << bad;
}

TEST_F(Map, FirstVillageThenColonies) {
    Device d = device();
    ASSERT_EQ(upload(d, 1, {{"level1", "8"}}).status, 200);
    EXPECT_EQ(colonise(d, "1"), "NOK");  // level 9 first
    ASSERT_EQ(upload(d, 1, {{"level1", "9"}}).status, 200);
    const std::string first = colonise(d, "1");
    ASSERT_NE(first.find('|'), std::string::npos) << first;
    EXPECT_TRUE(first.ends_with("|1"));
    const int vid = std::stoi(first);
    // The regions are all empty: region 1, its slot by the id's hash.
    EXPECT_GE(vid, 1);
    EXPECT_LE(vid, 200);
    // The reply was lost and the client asks again: the same slot.
    EXPECT_EQ(colonise(d, "1"), first);
    nlohmann::json j = json_of(download(d));
    EXPECT_EQ(j["villages"], 1);
    EXPECT_NE(j["x"], 0);
    // An unnamed player gets a name the map can show.
    std::string name = j["name"];
    EXPECT_TRUE(name.starts_with("Lord")) << name;
    clock->advance_s(601);
    EXPECT_EQ(colonise(d, "1"), "NOK");  // a colony needs level 26
    ASSERT_EQ(upload(d, 1, {{"level1", "26"}}).status, 200);
    EXPECT_EQ(colonise(d, std::to_string(vid)), "NOK");  // taken
    EXPECT_EQ(colonise(d, "450"), "450|1");
    nlohmann::json colony = json_of(download(d, 2));
    EXPECT_EQ(colony["gold"], 1000);
    EXPECT_EQ(colony["pop"], 200);
    EXPECT_EQ(colony["sp"], 20);
    EXPECT_EQ(colony["level"], 0);
    EXPECT_EQ(colony["villages"], 2);
    // The next one waits for the newest village to reach level 26.
    clock->advance_s(601);
    EXPECT_EQ(colonise(d, "451"), "NOK");
    // Someone else's key may not colonise for this player.
    Device thief{kvs::random_hex(32), d.pid};
    EXPECT_EQ(colonise(thief, "452"), "NOK");
}

TEST_F(Map, RallyPointsAreSixteenRecords) {
    Device me = place({});
    const std::string body = call(Ep::getAllRP, {}, me.key).body;
    auto r = records(body);
    ASSERT_EQ(r.size(), 16u);
    EXPECT_EQ(r[0], "rp1,0,nobody,0,0,900,800");
    EXPECT_EQ(r[15], "rp16,0,nobody,0,0,7100,5300");
}
