// Registration, and a log-in on a new device confirmed through the link in the mail folder.
#include <fstream>
#include <regex>
#include <sstream>

#include "server_fixture.hpp"

using namespace kvtest;
using proto::Ep;

namespace {

class Accounts : public ServerTest {
  protected:
    std::vector<std::filesystem::path> mails() {
        std::vector<std::filesystem::path> out;
        std::error_code ec;
        for (const auto& e : std::filesystem::directory_iterator(cfg.data_dir / "mail", ec))
            if (e.path().extension() == ".eml") out.push_back(e.path());
        std::sort(out.begin(), out.end());
        return out;
    }
    static std::string read(const std::filesystem::path& p) {
        std::ifstream in(p);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    // The path and query of the confirmation link in a mail.
    std::string link_in(const std::string& mail) {
        std::smatch m;
        std::regex re(
            "http://127\\.0\\.0\\.1:[0-9]+(/Korvandel/Player/confirmLogin\\.php\\?token=[0-9a-f]{64})");
        EXPECT_TRUE(std::regex_search(mail, m, re)) << mail;
        return m.size() > 1 ? m[1].str() : std::string();
    }
    // The button on the link's page: a POST of its token.
    HttpResult confirm(const std::string& link) {
        const std::string token = link.substr(link.find("token=") + 6);
        return post("/Korvandel/Player/confirmLogin.php", "token=" + token);
    }
    HttpResult register_email(const Device& d, const std::string& email) {
        return call(Ep::saveRegistration, {{"email", email}, {"pid", d.pid}}, d.key);
    }
    nlohmann::json log_in(const std::string& key, const std::string& email) {
        return json_of(call(Ep::overridePlayer, {{"email", email}}, key));
    }
};

}  // namespace

TEST_F(Accounts, LogInOnANewDeviceWaitsForTheMailedLink) {
    Device home = device();
    ASSERT_EQ(upload(home, 1, {{"name", "Ragnar"}, {"gold", "4242"}}).status, 200);
    ASSERT_EQ(register_email(home, "Ragnar@Example.com").body, R"({"resp":"OK"})");

    // The registered device logs straight in, whatever the address's case.
    EXPECT_EQ(call(Ep::overridePlayer, {{"email", "RAGNAR@example.COM"}}, home.key).body,
              R"({"resp":"OK","pid":")" + home.pid + R"(","msg":"","email":"ragnar@example.com"})");

    // A new device gets no id yet, only the word that a link was mailed.
    const std::string phone = kvs::random_hex(32);
    HttpResult first = call(Ep::overridePlayer, {{"email", "ragnar@example.com"}}, phone);
    EXPECT_EQ(first.body,
              R"({"resp":"OK","pid":"","msg":"My Lord, we sent a confirmation link to your Email.#)"
              R"(Open it, then log in again on this device.","email":"ragnar@example.com"})");
    ASSERT_EQ(mails().size(), 1u);
    const std::string mail = read(mails()[0]);
    EXPECT_NE(mail.find("To: ragnar@example.com"), std::string::npos);
    const std::string link = link_in(mail);
    // Asking again at once mails nothing more.
    EXPECT_EQ(log_in(phone, "ragnar@example.com")["pid"], "");
    EXPECT_EQ(mails().size(), 1u);
    // Until the link is opened the phone cannot touch the village.
    Device phone_as_home{phone, home.pid};
    EXPECT_EQ(download(phone_as_home).body, proto::kTakenRefusal);

    // Opening the link (what a mail scanner does too) only shows the button.
    HttpResult opened = get(link);
    EXPECT_EQ(opened.status, 200);
    EXPECT_NE(opened.body.find(R"(<form method="post" action="/Korvandel/Player/confirmLogin.php">)"),
              std::string::npos)
        << opened.body;
    EXPECT_EQ(log_in(phone, "ragnar@example.com")["pid"], "");
    EXPECT_EQ(confirm(link).status, 200);
    nlohmann::json j = log_in(phone, "ragnar@example.com");
    EXPECT_EQ(j["pid"], home.pid);
    EXPECT_EQ(j["email"], "ragnar@example.com");
    EXPECT_EQ(json_of(download(phone_as_home))["gold"], 4242);
    // The old device keeps playing too.
    EXPECT_EQ(json_of(download(home))["gold"], 4242);
    // A link works once.
    EXPECT_EQ(get(link).status, 404);
    EXPECT_EQ(confirm(link).status, 404);
}

TEST_F(Accounts, LinksExpireAndANewOneIsMailedAfterTheGap) {
    Device home = device();
    ASSERT_EQ(register_email(home, "bjorn@example.com").status, 200);
    const std::string phone = kvs::random_hex(32);
    log_in(phone, "bjorn@example.com");
    ASSERT_EQ(mails().size(), 1u);
    const std::string old_link = link_in(read(mails()[0]));
    clock->advance_s(25 * 3600);
    EXPECT_EQ(get(old_link).status, 404);
    EXPECT_EQ(confirm(old_link).status, 404);
    log_in(phone, "bjorn@example.com");
    ASSERT_EQ(mails().size(), 2u);
    EXPECT_EQ(confirm(link_in(read(mails()[1]))).status, 200);
    EXPECT_EQ(log_in(phone, "bjorn@example.com")["pid"], home.pid);
    // A made-up token opens nothing.
    EXPECT_EQ(get("/Korvandel/Player/confirmLogin.php?token=" + std::string(64, 'a')).status, 404);
    EXPECT_EQ(get("/Korvandel/Player/confirmLogin.php?token=x' OR 1=1").status, 404);
    EXPECT_EQ(post("/Korvandel/Player/confirmLogin.php", "token=" + std::string(64, 'a')).status, 404);
}

TEST_F(Accounts, AnAddressBelongsToOnePlayer) {
    Device a = device(), b = device();
    ASSERT_EQ(register_email(a, "ivar@example.com").body, R"({"resp":"OK"})");
    // Registering it again for the same player is harmless; for another player it is refused.
    EXPECT_EQ(register_email(a, "ivar@example.com").body, R"({"resp":"OK"})");
    EXPECT_EQ(register_email(b, "IVAR@example.com").body, R"({"resp":"NOK"})");
    // Nobody registers for a player of another key.
    Device b_as_a{b.key, a.pid};
    EXPECT_EQ(register_email(b_as_a, "other@example.com").body, R"({"resp":"NOK"})");
    EXPECT_EQ(log_in(a.key, "ivar@example.com")["pid"], a.pid);
    // An address nobody registered reads like a registered one; only its mail says there is no account.
    const std::string registered = call(Ep::overridePlayer, {{"email", "ivar@example.com"}}, b.key).body;
    const std::string unknown = call(Ep::overridePlayer, {{"email", "nobody@example.com"}}, b.key).body;
    EXPECT_EQ(nlohmann::json::parse(unknown)["pid"], "");
    EXPECT_EQ(unknown.substr(0, unknown.find(R"("email")")),
              registered.substr(0, registered.find(R"("email")")));
    ASSERT_EQ(mails().size(), 2u);
    bool told = false;
    for (const auto& m : mails()) {
        const std::string text = read(m);
        if (text.find("To: nobody@example.com") != std::string::npos) {
            told = text.find("no account is registered") != std::string::npos &&
                   text.find("confirmLogin") == std::string::npos;
        }
    }
    EXPECT_TRUE(told);
    // Not an address at all.
    for (const char* bad : {"", "a@b", "two@@example.com", "no-at.example.com", "a b@example.com",
                            "x@example.com\r\nBcc: y@example.com", "<x>@example.com"}) {
        EXPECT_EQ(register_email(b, bad).body, R"({"resp":"NOK"})") << bad;
        EXPECT_EQ(call(Ep::overridePlayer, {{"email", bad}}, b.key).body, R"({"resp":"NOK"})") << bad;
    }
}
