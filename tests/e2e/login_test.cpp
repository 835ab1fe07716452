// End to end: register an address on one device, then move the account to a second home folder through
// the mailed confirmation link, against a real server on loopback.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "core/game_state.hpp"
#include "core/obj_save_register.hpp"
#include "e2e_services.hpp"
#include "engine/core/seeded_random.hpp"
#include "engine/core/text_parse.hpp"
#include "engine/net/curl_transport.hpp"
#include "engine/services/fake_dialogs.hpp"

namespace {

using namespace kv;

const std::string kEmail = "anna.lee@mail.example";
constexpr double kRegisterX = 320, kRegisterY = 325, kLoginX = 320, kLoginY = 370;

// One headless client with its own home folder and scripted prompts.
struct Device : kve2e::Client {
    eng::FakeDialogs dialogs;
    eng::SeededRandom random;  // two phones never share a random source

    Device(const std::string& home, const std::string& server, std::uint64_t seed)
        : Client(home), random(seed) {
        wire(dialogs, random);
        std::string error;
        EXPECT_TRUE(enter(server, &error)) << error;
    }
    std::string setting(const std::string& key) { return desk.settings().read_text("Save", key, ""); }
    std::vector<std::string> messages() const { return dialogs.texts(eng::DialogKind::Message); }
    int starts() const { return http.replies_from("getKorvandelURL.php"); }
    bool done(const std::string& path) const { return http.reply_from(path) != nullptr; }
    const eng::HttpReply& last(const std::string& path) const { return http.reply_from(path)->reply; }
};

// The confirmation link of the newest mail in the server's mail folder, "" when there is none.
std::string mailed_link(const std::string& data_dir) {
    std::filesystem::path dir = std::filesystem::path(data_dir) / "mail";
    std::error_code ec;
    std::filesystem::path newest;
    for (const auto& e : std::filesystem::directory_iterator(dir, ec))
        if (e.path().extension() == ".eml" && (newest.empty() || e.path().filename() > newest.filename()))
            newest = e.path();
    if (newest.empty()) return "";
    std::string body;
    if (!eng::read_text_file(newest.string(), &body)) return "";
    std::smatch m;
    static const std::regex link(R"(https?://\S+/Korvandel/Player/confirmLogin\.php\?token=[0-9a-f]{64})");
    return std::regex_search(body, m, link) ? m.str() : "";
}

// Opens the link as the player's browser would (a plain GET, no device key), then presses the page's
// button, which posts the token.
eng::HttpReply open_link(const std::string& url) {
    eng::CurlTransport t;
    std::optional<eng::HttpReply> page = kve2e::await_reply(t, t.get(url));
    if (!page || page->status != 0) return page.value_or(eng::HttpReply{0, -1, 0, "<no answer>"});
    const auto q = url.find("?token=");
    int h = t.post(url.substr(0, q), "token=" + url.substr(q + 7));
    std::optional<eng::HttpReply> r = kve2e::await_reply(t, h);
    return r ? *r : eng::HttpReply{h, -1, 0, "<no answer>"};
}

// Started, with the lookup answered and the new guest's upload taken by the server.
bool ready(Device& d) {
    d.world.start();
    return kve2e::run_until(
        d.world, [&] { return gs().question_exist == 0 && d.done("Player/sendVillage1Info.php"); });
}

struct LogInElsewhere : kve2e::ServerTest {};

TEST_F(LogInElsewhere, RegisterThenConfirmTheMailedLinkAndPlayOnAsTheSamePlayer) {
    kve2e::TempDir home_a, home_b;

    std::string first_id;
    {
        Device a(home_a.path(), server.base(), 1);
        ASSERT_TRUE(ready(a));
        first_id = gs().PlayerId;
        a.dialogs.answer(kEmail);
        a.world.tap(kRegisterX, kRegisterY);
        ASSERT_TRUE(kve2e::run_until(a.world, [&] { return a.done("Player/saveRegistration.php"); }));
        a.world.run_frames(3);
        EXPECT_EQ(a.last("Player/saveRegistration.php").text, R"({"resp":"OK"})");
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
    ASSERT_TRUE(kve2e::run_until(b.world, [&] { return b.starts() == 2 && gs().question_exist == 0; }));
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
    ASSERT_TRUE(kve2e::run_until(b.world, [&] { return b.starts() == 3 && gs().question_exist == 0; }));
    EXPECT_EQ(b.messages().size(), 1u);
    EXPECT_EQ(gs().PlayerId, first_id);
    EXPECT_EQ(b.setting("PlayerId"), first_id);
    EXPECT_EQ(b.setting("Email"), kEmail);
    EXPECT_EQ(gs().Email, kEmail);

    // The server takes this device for that player: Start downloads the village.
    b.world.tap(320, 280);
    ASSERT_TRUE(kve2e::run_until(b.world, [&] { return b.done("Player/getPlayerVillage.php"); }));
    const eng::HttpReply& village = b.last("Player/getPlayerVillage.php");
    EXPECT_EQ(village.status, 0);
    EXPECT_EQ(village.text.rfind(R"({"resp":"OK")", 0), 0u) << village.text;
}

}  // namespace
