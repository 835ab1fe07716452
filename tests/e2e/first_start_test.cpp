// End to end: the headless game on a clean home folder against a real server on loopback.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>
#include <string>

#include "core/device_key.hpp"
#include "core/game_state.hpp"
#include "core/obj_Starting_Game.hpp"
#include "core/obj_get_village_info.hpp"
#include "core/obj_waiting.hpp"
#include "e2e_services.hpp"
#include "engine/net/curl_transport.hpp"
#include "protocol/endpoints.hpp"
#include "village/obj_GoToBattle.hpp"

namespace {

using namespace kv;

// One request outside the game, with a device key of its own.
std::string ask(const std::string& url, const std::string& body, const std::string& key,
                const std::string& base) {
    eng::CurlTransport t;
    t.set_device_key(key, base + "/Korvandel/");
    std::optional<eng::HttpReply> r = kve2e::await_reply(t, t.post(url, body));
    if (!r) return "<no answer>";
    return r->status == 0 ? r->text : "<failed>";
}

struct FirstStart : kve2e::ServerTest {};

TEST_F(FirstStart, GuestIsCreatedOnTheServerAndStartDownloadsTheTrainingVillage) {
    kve2e::TempDir home;
    ASSERT_FALSE(home.path().empty());

    kve2e::Client client(home.path());
    kve2e::RecordingTransport& http = client.http;
    eng::TestWorld& world = client.world;
    std::string error;
    ASSERT_TRUE(client.enter(server.base(), &error)) << error;

    world.start();
    // The lookup and the new guest's upload both come back; the lookup frees the start screen.
    ASSERT_TRUE(kve2e::run_until(world, [&] {
        return gs().question_exist == 0 && http.reply_from("sendVillage1Info.php") != nullptr;
    }));
    EXPECT_EQ(gs().link, server.base());
    const std::string pid = gs().PlayerId;
    EXPECT_NE(pid.find("KV2"), std::string::npos) << pid;
    const auto* upload = http.reply_from("sendVillage1Info.php");
    EXPECT_EQ(upload->reply.status, 0);
    EXPECT_EQ(upload->reply.text, R"({"resp":"OK"})");

    // The settings file holds the guest and the device key, for the user's eyes only.
    std::string ini = home.path() + "/Korvandel.ini";
    struct stat st {};
    ASSERT_EQ(stat(ini.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 077, 0u);
    EXPECT_EQ(client.desk.settings().read_text("Save", "PlayerId", ""), pid);
    std::string key = client.desk.settings().read_text("Save", "DeviceKey", "");
    EXPECT_TRUE(is_device_key(key));

    // The server has bound the new guest to this device: another device's key is told it is taken.
    std::string body = "pid=" + pid + "&pvn=1&collect=0&hash=kvgat3watch";
    std::string url = server.base() + "/Korvandel/Player/getPlayerVillage.php";
    EXPECT_EQ(ask(url, body, make_device_key(), server.base()), proto::kTakenRefusal);

    // Start: no experience, so the training path; the main page downloads the village.
    world.tap(320, 280);
    ASSERT_TRUE(kve2e::run_until(world, [&] {
        return world.game().exists<obj_GoToBattle>() && http.reply_from("getPlayerVillage.php") &&
               !world.game().exists<obj_waiting>();
    }));
    EXPECT_FALSE(world.game().exists<obj_Starting_Game>());
    const auto* down = http.reply_from("getPlayerVillage.php");
    EXPECT_EQ(down->reply.status, 0);
    EXPECT_NE(down->reply.text.find(R"("level":-1)"), std::string::npos) << down->reply.text;
    EXPECT_EQ(gs().lvl, -1);
    EXPECT_EQ(gs().money, 2000);
    EXPECT_EQ(gs().population, 100);
    EXPECT_EQ(gs().question_exist, 0);
}

TEST_F(FirstStart, AGuestIdAnotherDeviceClaimedFirstIsGivenUpForANewOne) {
    // Another device got there first: the id this game stored is bound to its key.
    const std::string squatted = "1234KV20240307090502";
    const std::string url = server.base() + "/Korvandel/Player/getPlayerVillage.php";
    ASSERT_NE(
        ask(url, "pid=" + squatted + "&pvn=1&collect=0&hash=kvgat3watch", make_device_key(), server.base())
            .find(R"({"resp":"OK")"),
        std::string::npos);

    kve2e::TempDir home;
    kve2e::Client client(home.path());
    client.desk.settings().write_text("Save", "PlayerId", squatted);
    kve2e::RecordingTransport& http = client.http;
    eng::TestWorld& world = client.world;
    std::string error;
    ASSERT_TRUE(client.enter(server.base(), &error)) << error;
    world.start();
    ASSERT_TRUE(kve2e::run_until(world, [&] { return gs().question_exist == 0; }));

    // Start: the download is refused as taken, and the game starts again as a new guest.
    world.tap(320, 280);
    ASSERT_TRUE(kve2e::run_until(world, [&] {
        return !gs().PlayerId.empty() && gs().PlayerId != squatted &&
               world.game().exists<obj_Starting_Game>() && gs().question_exist == 0;
    }));
    EXPECT_EQ(http.reply_from("getPlayerVillage.php")->reply.text, proto::kTakenRefusal);
    const std::string fresh = gs().PlayerId;
    EXPECT_EQ(client.desk.settings().read_text("Save", "PlayerId", ""), fresh);

    // The new guest plays: its download is accepted.
    world.tap(320, 280);
    ASSERT_TRUE(kve2e::run_until(world, [&] {
        const auto* down = http.reply_from("getPlayerVillage.php");
        return world.game().exists<obj_GoToBattle>() && down && down->reply.text != proto::kTakenRefusal &&
               !world.game().exists<obj_waiting>();
    }));
    EXPECT_NE(http.reply_from("getPlayerVillage.php")->reply.text.find(R"("level":-1)"), std::string::npos);
    EXPECT_EQ(gs().PlayerId, fresh);
    EXPECT_EQ(client.desk.settings().read_text("Save", "PlayerIdPlayed", ""), "1");
}

}  // namespace
