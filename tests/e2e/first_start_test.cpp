// End to end: the headless game on a clean home folder against a real server on loopback.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <memory>
#include <thread>

#include "core/device_key.hpp"
#include "core/game_entry.hpp"
#include "core/game_state.hpp"
#include "core/obj_Starting_Game.hpp"
#include "core/obj_get_village_info.hpp"
#include "core/obj_waiting.hpp"
#include "e2e_services.hpp"
#include "engine/headless/test_world.hpp"
#include "engine/net/curl_transport.hpp"
#include "server_process.hpp"
#include "village/obj_GoToBattle.hpp"

namespace {

using namespace kv;

// The real transport, with every completed reply kept by the address it went to.
class RecordingTransport : public eng::Transport {
  public:
    eng::CurlTransport curl;
    struct Done {
        std::string url;
        eng::HttpReply reply;
    };
    std::vector<Done> done;

    int post(const std::string& url, const std::string& body) override {
        return note(curl.post(url, body), url);
    }
    int get(const std::string& url) override { return note(curl.get(url), url); }
    std::vector<eng::HttpReply> poll() override {
        auto replies = curl.poll();
        for (const auto& r : replies) done.push_back({urls_[r.handle], r});
        return replies;
    }
    void set_device_key(const std::string& key, const std::string& prefix) override {
        curl.set_device_key(key, prefix);
    }
    const Done* reply_from(const std::string& url_part) const {
        for (auto it = done.rbegin(); it != done.rend(); ++it)
            if (it->url.find(url_part) != std::string::npos) return &*it;
        return nullptr;
    }

  private:
    int note(int h, const std::string& url) {
        urls_[h] = url;
        return h;
    }
    std::map<int, std::string> urls_;
};

// Runs frames until pred holds, letting the network work between them; bounded by a generous limit.
template <class Pred>
bool run_until(eng::TestWorld& w, Pred pred, std::chrono::seconds limit = std::chrono::seconds(60)) {
    auto deadline = std::chrono::steady_clock::now() + limit;
    while (!pred()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        w.run_frames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// One request outside the game, with a device key of its own.
std::string ask(const std::string& url, const std::string& body, const std::string& key,
                const std::string& base) {
    eng::CurlTransport t;
    t.set_device_key(key, base + "/Korvandel/");
    int h = t.post(url, body);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < deadline) {
        for (const auto& r : t.poll())
            if (r.handle == h) return r.status == 0 ? r.text : "<failed>";
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return "<no answer>";
}

TEST(FirstStart, GuestIsCreatedOnTheServerAndStartDownloadsTheTrainingVillage) {
    kve2e::TempDir home, data;
    ASSERT_FALSE(home.path().empty());
    kve2e::ServerProcess server(data.path());
    ASSERT_TRUE(server.started()) << server.error();

    RecordingTransport http;
    kve2e::DesktopServices desk(home.path());
    eng::Services services = desk.services();
    services.http = &http;
    eng::TestWorld world(services);
    EntryOptions options;
    options.server = server.base();
    std::string error;
    ASSERT_TRUE(register_game(world.game(), options, &error)) << error;

    world.start();
    // The lookup and the new guest's upload both come back; the lookup frees the start screen.
    ASSERT_TRUE(run_until(world, [&] {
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
    EXPECT_EQ(desk.settings().read_text("Save", "PlayerId", ""), pid);
    std::string key = desk.settings().read_text("Save", "DeviceKey", "");
    EXPECT_TRUE(is_device_key(key));

    // The server has bound the new guest to this device: another device's key is refused.
    std::string body = "pid=" + pid + "&pvn=1&collect=0&hash=kvgat3watch";
    std::string url = server.base() + "/Korvandel/Player/getPlayerVillage.php";
    EXPECT_EQ(ask(url, body, make_device_key(), server.base()), R"({"resp":"NOK"})");

    // Start: no experience, so the training path; the main page downloads the village.
    world.tap(320, 280);
    ASSERT_TRUE(run_until(world, [&] {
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

}  // namespace
