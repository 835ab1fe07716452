// The rules and helpers below the HTTP layer: tables of cases.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "server/config.hpp"
#include "server/rules/gold_mine.hpp"
#include "server/rules/help_pages.hpp"
#include "server/rules/population.hpp"
#include "server/rules/validate.hpp"
#include "server/rules/village_settle.hpp"

using namespace kvs;

// Calls the rules, checks and parsers directly, without a running server, mostly as tables of an
// input and its expected result. The cases sit on both sides of a limit, so a shifted boundary
// fails with the input printed. The tests share no state; only the help page and configuration
// tests touch files, and they also load the ones that ship with the server.
TEST(Rules, PopulationCapAndMineIncome) {
    struct Cap {
        int houses, cap;
    };
    // The first six houses hold 100 each and further ones 50: 7 give 600 + 50 = 650 and 24 give
    // 600 + 18 * 50 = 1500.
    for (Cap c : {Cap{2, 200}, Cap{6, 600}, Cap{7, 650}, Cap{12, 900}, Cap{24, 1500}})
        EXPECT_EQ(population_cap(c.houses), c.cap) << c.houses;
    struct Income {
        int pop, gold;
    };
    // One gold plus one for each full 150 villagers: 149 still give 1, 150 give 2, and 1500 give 1
    // + 10 = 11.
    for (Income i : {Income{0, 1}, Income{149, 1}, Income{150, 2}, Income{300, 3}, Income{1500, 11}})
        EXPECT_EQ(gold_mine_income(i.pop), i.gold) << i.pop;
}

TEST(Rules, MineCountsEachStepAtItsOwnPopulation) {
    // 148 villagers growing one a minute: the income turns from 1 to 2 when the 150th arrives.
    VillageRecord v = default_village("p", 1, 0);
    v.pop = 148;
    // Six houses allow 600 villagers, so the cap does not cut the growth short.
    v.house = 6;
    settle_village(v, 3 * 60'000);
    EXPECT_EQ(v.pop, 151);
    // Steps at 10 s .. 110 s see 148 or 149 (1 each), from 120 s on 150 or more (2 each).
    EXPECT_EQ(v.goldmine, 11 * 1 + 7 * 2);
    // The 11 + 7 steps of ten seconds end exactly at 180 s, so no part of a step is left over.
    EXPECT_EQ(v.mine_ms, 180'000);
}

TEST(Rules, ValidNamesAddressesAndTexts) {
    struct Name {
        const char* text;
        bool ok;
    };
    // An empty name passes; otherwise the cases allow 4 to 9 characters, with 3 and 10 refused,
    // and no space or underscore.
    for (Name n : {Name{"", true}, Name{"Ragn", true}, Name{"Lord99999", true}, Name{"Rag", false},
                   Name{"Lord123456", false}, Name{"Ra gn", false}, Name{"Ragn_", false}})
        EXPECT_EQ(valid_warrior_name(n.text), n.ok) << n.text;

    // Lower case applies to both sides of the @, while the dots and the plus tag stay.
    EXPECT_EQ(normalize_email("Ragnar.Lod+kv@Example.CO.uk"), "ragnar.lod+kv@example.co.uk");
    for (const char* bad :
         {"a@b.c\n", "a@.com", "a@com", "a@b..com", "@b.com", "a\"b@c.com", "a@b.com|", "a@b.c~"})
        EXPECT_FALSE(normalize_email(bad)) << bad;

    struct Utf8 {
        std::string text;
        bool ok;
    };
    // The refused cases are a sequence cut short, an overlong form, a surrogate, a code point
    // above U+10FFFF and a byte that UTF-8 never uses.
    for (const Utf8& u : {Utf8{"plain", true}, Utf8{"\xC3\xA9t\xC3\xA9", true},
                          Utf8{"\xF0\x9F\x8F\xB0", true}, Utf8{"\xC3", false}, Utf8{"\xC0\xAF", false},
                          Utf8{"\xED\xA0\x80", false}, Utf8{"\xF4\x90\x80\x80", false}, Utf8{"\xFF", false}})
        EXPECT_EQ(valid_utf8(u.text), u.ok);
    // Counts characters, not bytes: the text is five bytes long.
    EXPECT_EQ(utf8_length("\xC3\xA9t\xC3\xA9"), 3u);

    EXPECT_TRUE(valid_ip_address("203.0.113.9"));
    EXPECT_TRUE(valid_ip_address("2001:db8::1"));
    EXPECT_FALSE(valid_ip_address("<html>"));
    EXPECT_FALSE(valid_ip_address("999.1.1.1"));
}

TEST(Rules, HelpPagesFile) {
    std::string err;
    // Text before the first page and lines starting with a semicolon are dropped, each line break
    // inside a page becomes #, and blank lines at the end of a page vanish. CRLF line ends work
    // too.
    auto pages = HelpPages::parse(
        "; comment\nintro ignored\n[page]\nOne\n\nTwo\n\n\n[page]\r\nThree\r\n; note\n", &err);
    ASSERT_TRUE(pages) << err;
    ASSERT_EQ(pages->count(), 2);
    EXPECT_EQ(pages->page(1), "One##Two");
    EXPECT_EQ(pages->page(2), "Three");
    EXPECT_FALSE(HelpPages::parse("[page]\nGold | Silver\n", &err));
    // Lines are counted from 1 and include the page header.
    EXPECT_NE(err.find("line 2"), std::string::npos);
    EXPECT_FALSE(HelpPages::parse("no pages at all\n", &err));
    // The pages that ship with the server load.
    ServerConfig cfg;
    auto shipped = HelpPages::load(cfg.effective_help_pages(), &err);
    ASSERT_TRUE(shipped) << err;
    EXPECT_GE(shipped->count(), 5);
}

TEST(Rules, ConfigFile) {
    auto dir = std::filesystem::temp_directory_path() / ("kv_cfg_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    // Each call overwrites the file and starts from a fresh ServerConfig, so no setting carries
    // over between cases. The temporary stream closes at the end of its statement, which puts the
    // text on disk before it is loaded.
    auto write = [&](const std::string& text) {
        std::ofstream(dir / "server.conf") << text;
        ServerConfig cfg;
        auto err = load_config_file(dir / "server.conf", cfg);
        return std::make_pair(cfg, err);
    };
    auto [cfg, err] = write(
        "# comment\n token = s3cret \npublic_url=https://kv.example\nrate_burst = 40\n"
        "access_log = yes\nsmtp_password = hunter2\nsync_commits = yes\n");
    EXPECT_FALSE(err) << *err;
    EXPECT_EQ(cfg.token, "s3cret");
    EXPECT_EQ(cfg.effective_public_url(1), "https://kv.example");
    EXPECT_EQ(cfg.rate_burst, 40);
    EXPECT_TRUE(cfg.access_log);
    EXPECT_TRUE(cfg.sync_commits);
    struct Bad {
        const char* text;
        const char* says;
    };
    for (Bad b :
         {Bad{"port = 70000\n", "bad value for 'port'"}, Bad{"colour = blue\n", "unknown setting 'colour'"},
          Bad{"just words\n", "expected key = value"}, Bad{"token =\n", "token must not be empty"}}) {
        auto [c, e] = write(b.text);
        ASSERT_TRUE(e) << b.text;
        EXPECT_NE(e->find(b.says), std::string::npos) << *e;
    }
    // A bad value is never echoed: it may be a password.
    auto [c, e] = write("login_link_hours = hunter2\n");
    ASSERT_TRUE(e);
    EXPECT_EQ(e->find("hunter2"), std::string::npos);
    std::filesystem::remove_all(dir);
    // The example that ships beside the server loads as it stands.
    ServerConfig example;
    auto example_err = load_config_file(
        std::filesystem::path(__FILE__).parent_path() / "../../server/korvandel-server.conf.example",
        example);
    EXPECT_FALSE(example_err) << *example_err;
    ServerConfig any;
    // A client cannot use the wildcard address as a destination, so the public URL falls back to
    // loopback with the given port.
    any.listen = "0.0.0.0";
    EXPECT_EQ(any.effective_public_url(8642), "http://127.0.0.1:8642");
}
