/*
 * Checks the small helpers that judge or shape text: the client settings, IP addresses, device
 * keys and the start label. Tables of accepted and refused input drive most of them. Loading the
 * shipped file changes the shared configuration, whereas parse_client_config writes to the object
 * it is given, so its cases stay apart.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <set>

#include "core/client_config.hpp"
#include "core/device_key.hpp"
#include "core/obj_Starting_Game.hpp"
#include "core/obj_id_address.hpp"

namespace {

using namespace kv;

TEST(ClientConfig, ShippedFileReadsAndHoldsUsableSettings) {
    std::string error;
    // The load below writes to the shared configuration, so this copy is put back at the end for
    // later tests.
    ClientConfig before = cfg();
    ASSERT_TRUE(load_client_config(std::string(KV_CONTENT_DIR) + "/client.ini", &error)) << error;
    // The request token's shape: five lower-case letters, a digit, five lower-case letters.
    const std::string& token = cfg().request_token;
    ASSERT_EQ(token.size(), 11u);
    // The cast matters: isdigit and islower are undefined for negative values, which a plain char
    // may hold.
    for (std::size_t i = 0; i < token.size(); ++i)
        EXPECT_TRUE(i == 5 ? std::isdigit(static_cast<unsigned char>(token[i]))
                           : std::islower(static_cast<unsigned char>(token[i])))
            << token;
    // Local play: the address echo is the default server's own.
    EXPECT_TRUE(is_web_address(cfg().default_server)) << cfg().default_server;
    // The added slash ends the port number: an echo at port 86420 would otherwise pass as a match
    // for 8642.
    EXPECT_EQ(cfg().ip_echo.rfind(cfg().default_server + "/", 0), 0u) << cfg().ip_echo;
    for (const std::string* page :
         {&cfg().store_page, &cfg().portal_page, &cfg().portal2_page, &cfg().community_page})
        EXPECT_TRUE(is_web_address(*page)) << *page;
    cfg() = before;
}

TEST(ClientConfig, MalformedTextIsAnErrorAndChangesNothing) {
    struct Case {
        std::string text;
        bool ok;
    };
    const Case cases[] = {
        {"# only a comment\n\n[client]\n", true},
        {"default_server = https://game.example/ \n", true},
        {"default_server\n", false},
        {"colour = blue\n", false},
        {"default_server = ftp://game.example\n", false},
        {"store_page = javascript:alert(1)\n", false},
        {"ip_echo = http://a b/ip\n", false},
        {"request_token =\n", false},
    };
    for (const auto& c : cases) {
        // A fresh object for each case lets a refused text be checked against the defaults.
        ClientConfig conf;
        std::string error;
        EXPECT_EQ(parse_client_config(c.text, conf, &error), c.ok) << c.text;
        if (!c.ok) {
            EXPECT_FALSE(error.empty());
            EXPECT_EQ(conf.default_server, ClientConfig{}.default_server);
        }
    }
    ClientConfig conf;
    // A null error pointer is allowed. The closing slash is dropped, so a path can be joined with
    // one of its own.
    ASSERT_TRUE(parse_client_config("default_server = https://game.example/\n", conf, nullptr));
    EXPECT_EQ(conf.default_server, "https://game.example");
}

TEST(IpAddress, OnlyAddressesAreKept) {
    struct Case {
        std::string text;
        bool ok;
    };
    // The explicit length 9 keeps the zero byte and the x after it; a reader that stops at the
    // zero would see a good 1.2.3.4. The longest accepted text has six groups with colons, 30
    // characters, plus a 15-character dotted part.
    const Case cases[] = {
        {"203.0.113.9", true},
        {"2001:db8::1", true},
        {"::ffff:203.0.113.9", true},
        {"", false},
        {"IOException", false},
        {"203.0.113", false},
        {"203.0.113.9<script>", false},
        {"<html>error</html>", false},
        {std::string("1.2.3.4\0x", 9), false},
        {"1111:2222:3333:4444:5555:6666:123.123.123.123", true},  // 45 characters
        {"1111:2222:3333:4444:5555:6666:123.123.123.1234", false},
    };
    for (const auto& c : cases) EXPECT_EQ(is_ip_address(c.text), c.ok) << c.text;
}

TEST(DeviceKey, Has256RandomBits) {
    std::set<std::string> seen;
    for (int i = 0; i < 8; ++i) {
        std::string k = make_device_key();
        EXPECT_TRUE(is_device_key(k)) << k;
        seen.insert(k);
    }
    // A repeated key would leave the set smaller than 8. Each hexadecimal digit holds 4 bits, so
    // 256 bits take 64 of them.
    EXPECT_EQ(seen.size(), 8u);
    EXPECT_FALSE(is_device_key(std::string(63, 'a')));
    EXPECT_FALSE(is_device_key(std::string(64, 'A')));
}

TEST(StartLabel, GuestOrMaskedAddress) {
    EXPECT_EQ(start_label("NA"), "(As Guest)");
    EXPECT_EQ(start_label("a@b"), "(As Guest)");
    EXPECT_EQ(start_label("anna.lee@mail.example"), "(anna***@---.com)");
    // Four characters are shown whatever they are, here even the @, while the three of a@b count
    // as a guest.
    EXPECT_EQ(start_label("bob@"), "(bob@***@---.com)");
}

}  // namespace
