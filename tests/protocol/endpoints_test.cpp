/*
 * Checks the table of server endpoints and the request bodies built from it. An entry ties an id
 * to a path, an ordered list of keys and a reply kind, and lookups by id and by path must lead to
 * the same entry. build_body follows that key list, encodes the caller's values and puts the token
 * in the place of the hash key. The last test sends a body through parse_form, so the builder and
 * the parser must agree on the encoding.
 */
#include "protocol/endpoints.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "protocol/form.hpp"

using namespace proto;

namespace {

// Copies the names in table order, so that comparing the vectors checks the order as well as the
// set of keys.
std::vector<std::string> key_names(const Endpoint& ep) {
    std::vector<std::string> out;
    for (const Key& k : ep.keys) out.emplace_back(k.name);
    return out;
}

}  // namespace

TEST(EndpointTable, EveryIdHasOneEntryAndEveryPathIsUnique) {
    std::set<std::string_view> paths;
    for (const Endpoint& ep : endpoints()) {
        // Compares addresses, not contents: the id must lead back to this very entry. Two entries
        // sharing an id would fail here, since endpoint can return just one of them.
        EXPECT_EQ(&endpoint(ep.id), &ep);
        EXPECT_TRUE(paths.insert(ep.path).second) << ep.path;
        EXPECT_EQ(find_endpoint(ep.path), &ep);
        EXPECT_TRUE(ep.path.ends_with(".php")) << ep.path;
        // Every body carries the token exactly once.
        int hashes = 0;
        for (const Key& k : ep.keys) hashes += k.name == "hash";
        EXPECT_EQ(hashes, 1) << ep.path;
        // The acting player's key is one of the body's keys.
        if (!ep.actor.empty()) {
            EXPECT_GE(key_index(ep, ep.actor), 0) << ep.path;
        }
        // A JSON reader must never see its refusal as {"resp":"OK"...}.
        if (ep.reply == ReplyKind::JsonOk || ep.reply == ReplyKind::FireAndForget) {
            EXPECT_EQ(ep.refusal, kJsonRefusal) << ep.path;
        }
    }
    // declareWar has to remain the last id. With ids numbered from 0, its value plus one is their
    // count, and as no two entries share an id, equal counts leave no id without an entry.
    EXPECT_EQ(static_cast<std::size_t>(Ep::declareWar) + 1, endpoints().size());
    EXPECT_EQ(find_endpoint("Player/nothing.php"), nullptr);
}

TEST(EndpointTable, KeysInWireOrder) {
    struct Case {
        Ep id;
        std::string path;
        std::vector<std::string> keys;
    };
    // Paths are compared as they stand, so the leading slash of getupdateid counts. The hash is
    // not last everywhere: village 1 has three keys after it, while village 3 ends with it.
    const Case cases[] = {
        {Ep::getKorvandelURL, "getKorvandelURL.php", {"hash"}},
        {Ep::getupdateid, "/Player/getupdateid.php", {"id", "value", "hash"}},
        {Ep::sendVillage1Info,
         "Player/sendVillage1Info.php",
         {"name", "pid", "gold", "pop1", "sp1", "w1", "t1", "level1", "vers", "ip", "house", "pitch", "hash",
          "arrows", "shield", "bow"}},
        {Ep::sendVillage3Info,
         "Player/sendVillage3Info.php",
         {"name", "pid", "gold", "pop3", "sp3", "w3", "t3", "level3", "vers", "ip", "house", "pitch",
          "hash"}},
        {Ep::getPlayerVillage, "Player/getPlayerVillage.php", {"pid", "pvn", "collect", "hash"}},
        {Ep::addscore, "addscore.php", {"name", "score", "playerid", "realname", "hash"}},
        {Ep::pBlackbox,
         "Info/pBlackbox.php",
         {"name", "platform", "quest", "pid", "pranking", "aftervid", "befvid", "map", "inbox", "info",
          "battles", "gotov", "hash"}},
        {Ep::getNewVillage, "Village/getNewVillage.php", {"pId", "villageid", "realm", "hash"}},
        {Ep::getCastle4Attacks, "Map/Castle/getCastle4Attacks.php", {"hash"}},
        {Ep::sendAttack,
         "Battle/sendAttack.php",
         {"attacking_pid", "defending_pid", "attack_army_sp", "a_village_nbr", "d_village_nbr", "realm",
          "distance", "hash"}},
        {Ep::sendMessage,
         "Message/sendMessage.php",
         {"sender_id", "receiver_id", "realm", "text_msg", "hash"}},
        {Ep::joinLeaveAlliance,
         "Alliance/joinLeaveAlliance.php",
         {"pid", "allianceId", "joinLeaveFlag", "position", "hash"}},
        {Ep::declareWar, "War/declareWar.php", {"pid", "id_alliance_def", "hash"}},
    };
    for (const Case& c : cases) {
        const Endpoint& ep = endpoint(c.id);
        EXPECT_EQ(ep.path, c.path);
        EXPECT_EQ(key_names(ep), c.keys) << c.path;
    }
    // Villages 1 to 4 have an upload endpoint; 0 and 5 test just outside both ends and give an
    // empty result, which must not be dereferenced.
    for (int n = 1; n <= 4; ++n) ASSERT_TRUE(village_upload(n));
    EXPECT_EQ(endpoint(*village_upload(2)).path, "Player/sendVillage2Info.php");
    EXPECT_FALSE(village_upload(0));
    EXPECT_FALSE(village_upload(5));
}

// The token is passed apart from the values and lands where the entry lists hash: for village 1
// that is after pitch and before arrows. Values the table fixes itself, such as id=version, are
// not passed by the caller either.
TEST(EndpointBody, BuildsExactBytes) {
    const std::string token = "kvgat3watch";
    // Village 1 puts arrows, shield and bow after the token; values are form-encoded.
    EXPECT_EQ(
        build_body(endpoint(Ep::sendVillage1Info),
                   {{"name", "Ragnar"},
                    {"pid", "17KV20240102030405"},
                    {"gold", "2000"},
                    {"pop1", "100"},
                    {"sp1", "10"},
                    {"w1", "0"},
                    {"t1", "1"},
                    {"level1", "-2"},
                    {"vers", "1.1..94"},
                    {"ip", ""},
                    {"house", "2"},
                    {"pitch", "0"},
                    {"arrows", "200"},
                    {"shield", "60"},
                    {"bow", "1"}},
                   token),
        "name=Ragnar&pid=17KV20240102030405&gold=2000&pop1=100&sp1=10&w1=0&t1=1&level1=-2&vers=1.1..94&ip=&"
        "house=2&pitch=0&hash=kvgat3watch&arrows=200&shield=60&bow=1");
    // A value cannot add a pair.
    EXPECT_EQ(build_body(endpoint(Ep::overridePlayer), {{"email", "a&b=c@x.com"}}, token),
              "email=a%26b%3Dc%40x.com&hash=kvgat3watch");
    // Constants go out as they stand, "1+" included.
    EXPECT_EQ(build_body(endpoint(Ep::getupdateid), {{"value", "1.1..94"}}, token),
              "id=version&value=1.1..94&hash=kvgat3watch");
    // An encoded plus would read %2B. Left bare, it is decoded as a blank by a form parser, so the
    // receiver sees 1 followed by a space.
    EXPECT_EQ(build_body(endpoint(Ep::checkAttacks), {{"pid", "P1"}}, token),
              "pid=P1&noExecute=1+&hash=kvgat3watch");
    // The wars list sends only "&hash=".
    EXPECT_EQ(build_body(endpoint(Ep::getWars), {}, token), "&hash=kvgat3watch");
    // A missing value goes out empty, in its place.
    EXPECT_EQ(build_body(endpoint(Ep::getPlayerVillage), {{"pid", "P"}}, token),
              "pid=P&pvn=&collect=&hash=kvgat3watch");
}

TEST(EndpointBody, ParsesBackToTheSameValues) {
    const Endpoint& ep = endpoint(Ep::sendQuestion);
    // Mixes a percent sign, an ampersand, an equals sign, blanks and a two-byte character. Left
    // unencoded, the ampersand would end the value early and the percent sign could be taken for
    // an escape.
    const std::string text = "Why 100% & not = 50?  \xC3\xA9";
    auto form = parse_form(build_body(ep, {{"pid", "P"}, {"name", "Lord7"}, {"text", text}}, "tok"));
    EXPECT_EQ(form["text"], text);
    EXPECT_EQ(form["name"], "Lord7");
    EXPECT_EQ(form["hash"], "tok");
}
