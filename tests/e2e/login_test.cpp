// End to end: register an address on one device, then move the account to a second home folder through
// the mailed confirmation link, against a real server on loopback.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <thread>

#include "core/game_entry.hpp"
#include "core/game_state.hpp"
#include "core/obj_save_register.hpp"
#include "e2e_services.hpp"
#include "engine/headless/test_world.hpp"
#include "engine/net/curl_transport.hpp"
#include "engine/services/fake_dialogs.hpp"
#include "engine/services/random.hpp"
#include "server_process.hpp"

namespace {

using namespace kv;

const std::string kEmail = "anna.lee@mail.example";
constexpr double kRegisterX = 320, kRegisterY = 325, kLoginX = 320, kLoginY = 370;

// The real transport, keeping the latest completed reply by the address it went to.
class Wire : public eng::Transport {
  public:
    eng::CurlTransport curl;
    std::map<std::string, eng::HttpReply> last;  // by the path after /Korvandel/
    std::map<std::string, int> count;

    int post(const std::string& url, const std::string& body) override {
        return note(curl.post(url, body), url);
    }
    int get(const std::string& url) override { return note(curl.get(url), url); }
    std::vector<eng::HttpReply> poll() override {
        auto replies = curl.poll();
        for (const auto& r : replies) {
            last[paths_[r.handle]] = r;
            ++count[paths_[r.handle]];
        }
        return replies;
    }
    void set_device_key(const std::string& key, const std::string& prefix) override {
        curl.set_device_key(key, prefix);
    }
    bool done(const std::string& path) const { return last.count(path) > 0; }

  private:
    int note(int h, const std::string& url) {
        auto at = url.find("/Korvandel/");
        paths_[h] = at == std::string::npos ? url : url.substr(at + 11);
        return h;
    }
    std::map<int, std::string> paths_;
};

// One headless client with its own home folder and scripted prompts.
struct Device {
    Wire http;
    eng::FakeDialogs dialogs;
    eng::SeededRandom random;  // two phones never share a random source
    kve2e::DesktopServices desk;
    eng::TestWorld world;

    Device(const std::string& home, const std::string& server, std::uint64_t seed)
        : random(seed), desk(home), world([&] {
              eng::Services s = desk.services();
              s.http = &http;
              s.dialogs = &dialogs;
              s.random = &random;
              return s;
          }()) {
        EntryOptions o;
        o.server = server;
        std::string error;
        EXPECT_TRUE(register_game(world.game(), o, &error)) << error;
    }
    std::string setting(const std::string& key) { return desk.settings().read_text("Save", key, ""); }
    std::vector<std::string> messages() const { return dialogs.texts(eng::DialogKind::Message); }
    int starts() const {
        auto it = http.count.find("getKorvandelURL.php");
        return it == http.count.end() ? 0 : it->second;
    }
};

// Frames until pred holds, letting the network work between them; bounded by a generous limit.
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

// The confirmation link of the newest mail in the server's mail folder, "" when there is none.
std::string mailed_link(const std::string& data_dir) {
    std::filesystem::path dir = std::filesystem::path(data_dir) / "mail";
    std::error_code ec;
    std::filesystem::path newest;
    for (const auto& e : std::filesystem::directory_iterator(dir, ec))
        if (e.path().extension() == ".eml" && (newest.empty() || e.path().filename() > newest.filename()))
            newest = e.path();
    if (newest.empty()) return "";
    std::ifstream f(newest);
    std::stringstream text;
    text << f.rdbuf();
    std::smatch m;
    const std::string body = text.str();
    static const std::regex link(R"(https?://\S+/Korvandel/Player/confirmLogin\.php\?token=[0-9a-f]{64})");
    return std::regex_search(body, m, link) ? m.str() : "";
}

// Opens the link as the player's browser would: a plain GET, no device key.
eng::HttpReply open_link(const std::string& url) {
    eng::CurlTransport t;
    int h = t.get(url);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < deadline) {
        for (const auto& r : t.poll())
            if (r.handle == h) return r;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return eng::HttpReply{h, -1, 0, "<no answer>"};
}

// Started, with the lookup answered and the new guest's upload taken by the server.
bool ready(Device& d) {
    d.world.start();
    return run_until(d.world,
                     [&] { return gs().question_exist == 0 && d.http.done("Player/sendVillage1Info.php"); });
}

TEST(LogInElsewhere, RegisterThenConfirmTheMailedLinkAndPlayOnAsTheSamePlayer) {
    kve2e::TempDir home_a, home_b, data;
    kve2e::ServerProcess server(data.path());
    ASSERT_TRUE(server.started()) << server.error();

    std::string first_id;
    {
        Device a(home_a.path(), server.base(), 1);
        ASSERT_TRUE(ready(a));
        first_id = gs().PlayerId;
        a.dialogs.answer(kEmail);
        a.world.tap(kRegisterX, kRegisterY);
        ASSERT_TRUE(run_until(a.world, [&] { return a.http.done("Player/saveRegistration.php"); }));
        a.world.run_frames(3);
        EXPECT_EQ(a.http.last["Player/saveRegistration.php"].text, R"({"resp":"OK"})");
        EXPECT_EQ(a.setting("Email"), kEmail);
        EXPECT_EQ(a.messages(), std::vector<std::string>{obj_save_register::kRegistered + kEmail});
    }

    Device b(home_b.path(), server.base(), 2);
    ASSERT_TRUE(ready(b));
    const std::string second_id = gs().PlayerId;
    ASSERT_NE(second_id, first_id);

    // A new device gets no id yet, only word of the mail; the game restarts as its own guest.
    b.dialogs.answer(kEmail);
    b.world.tap(kLoginX, kLoginY);
    ASSERT_TRUE(run_until(b.world, [&] { return b.starts() == 2 && gs().question_exist == 0; }));
    ASSERT_EQ(b.messages().size(), 1u);
    EXPECT_FALSE(b.messages()[0].empty());
    EXPECT_EQ(gs().PlayerId, second_id);
    EXPECT_EQ(b.setting("PlayerId"), second_id);
    EXPECT_EQ(b.setting("Email"), "");

    const std::string link = mailed_link(data.path());
    ASSERT_FALSE(link.empty()) << "no confirmation mail in " << data.path() << "/mail";
    eng::HttpReply confirmed = open_link(link);
    ASSERT_EQ(confirmed.status, 0) << confirmed.http_code;

    // Now the log-in hands over the registered id, and the restarted game plays as that player.
    b.dialogs.answer(kEmail);
    b.world.tap(kLoginX, kLoginY);
    ASSERT_TRUE(run_until(b.world, [&] { return b.starts() == 3 && gs().question_exist == 0; }));
    EXPECT_EQ(b.messages().size(), 1u);
    EXPECT_EQ(gs().PlayerId, first_id);
    EXPECT_EQ(b.setting("PlayerId"), first_id);
    EXPECT_EQ(b.setting("Email"), kEmail);
    EXPECT_EQ(gs().Email, kEmail);

    // The server takes this device for that player: Start downloads the village.
    b.world.tap(320, 280);
    ASSERT_TRUE(run_until(b.world, [&] { return b.http.done("Player/getPlayerVillage.php"); }));
    const eng::HttpReply& village = b.http.last["Player/getPlayerVillage.php"];
    EXPECT_EQ(village.status, 0);
    EXPECT_EQ(village.text.rfind(R"({"resp":"OK")", 0), 0u) << village.text;
}

}  // namespace
