// The rules of messages, alliances, wars and rankings below the HTTP layer: tables of cases.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "protocol/base64.hpp"
#include "protocol/flag_codes.hpp"
#include "server/geo/country_lookup.hpp"
#include "server/rules/alliance_clock.hpp"
#include "server/rules/alliance_rules.hpp"
#include "server/rules/list_date.hpp"
#include "server/rules/message_text.hpp"
#include "server/rules/rankings.hpp"
#include "server/rules/war_rules.hpp"
#include "server/storage/sqlite/sqlite_storage.hpp"

using namespace kvs;

namespace {

// All times in these tests are in milliseconds, and this is one hour: 3600 x 1000.
constexpr std::int64_t kHour = 3'600'000;
// 2023-11-14 12:00 UTC.
constexpr std::int64_t kNoon = 1'699'963'200'000;

}  // namespace

TEST(AllianceRules, MembershipGates) {
    struct Join {
        bool in_alliance;
        std::int64_t level, members, places;
        bool ok;
    };
    // Joining needs no present alliance, level 10 or more, and fewer members than places. Level 9
    // fails just below the gate, and 3 of 3 fails because the alliance is full.
    for (Join j : {Join{false, 10, 0, 3, true}, Join{false, 26, 2, 3, true}, Join{false, 9, 0, 3, false},
                   Join{true, 12, 0, 3, false}, Join{false, 12, 3, 3, false}, Join{false, 12, 10, 10, false}})
        EXPECT_EQ(may_ask_to_join(j.in_alliance, j.level, j.members, j.places), j.ok)
            << j.in_alliance << " " << j.level << " " << j.members << "/" << j.places;

    struct ThrowOut {
        std::int64_t actor, target, members;
        bool ok;
    };
    // Positions count from 1, and 0 stands for someone who is not a member. Positions 1 and 2 may
    // throw out, and only someone placed behind them and not past the last member.
    for (ThrowOut t : {ThrowOut{1, 2, 3, true}, ThrowOut{1, 3, 3, true}, ThrowOut{2, 3, 3, true},
                       ThrowOut{2, 2, 3, false},   // himself
                       ThrowOut{2, 1, 3, false},   // the Leader
                       ThrowOut{1, 1, 3, false},   // the Leader throws out nobody at 1
                       ThrowOut{3, 4, 5, false},   // a plain member
                       ThrowOut{1, 4, 3, false},   // past the last member
                       ThrowOut{0, 2, 3, false}})  // not a member
        EXPECT_EQ(may_throw_out(t.actor, t.target, t.members), t.ok) << t.actor << " -> " << t.target;
}

TEST(AllianceRules, LeavingClosesUpAndPromotesTheFirstOfficer) {
    struct Case {
        std::int64_t members, leaving;
        std::vector<std::int64_t> after;
    };
    // Entry i of the result is the new position of the member who stood at i + 1, with 0 for the
    // one who leaves. With 5 members and the 2nd leaving, {1, 0, 2, 3, 4} moves the 3rd up to 2
    // and the 5th to 4. If the Leader goes, the 2nd takes his place.
    for (const Case& c : {Case{3, 1, {0, 1, 2}}, Case{3, 2, {1, 0, 2}}, Case{3, 3, {1, 2, 0}},
                          Case{1, 1, {0}}, Case{5, 2, {1, 0, 2, 3, 4}}})
        EXPECT_EQ(close_up(c.members, c.leaving), c.after) << c.members << " " << c.leaving;
}

TEST(AllianceRules, PlaceCostAndWithdrawalPenalty) {
    struct Cost {
        std::int64_t places, cost;
    };
    // The 4th place (3 held) costs 2,000,000; the 10th 32,000,000.
    for (Cost c : {Cost{1, 0}, Cost{2, 500'000}, Cost{3, 2'000'000}, Cost{9, 32'000'000}})
        EXPECT_EQ(place_cost(c.places), c.cost) << c.places;

    struct Penalty {
        std::int64_t net;
        int pct;
    };
    // The upper bounds belong to the lower band: 100,000 still costs 20% and 200,000 still 10%,
    // while one more moves to the next band. Anything below 0 costs 50%.
    for (Penalty p : {Penalty{-1, 50}, Penalty{-500'000, 50}, Penalty{0, 20}, Penalty{100'000, 20},
                      Penalty{100'001, 10}, Penalty{200'000, 10}, Penalty{200'001, 0}})
        EXPECT_EQ(withdrawal_penalty(p.net), p.pct) << p.net;

    EXPECT_EQ(withdrawal_net(100'000, 20), 80'000);
    // Half of 999 is 499.5; the penalty is rounded down to 499, which leaves 500.
    EXPECT_EQ(withdrawal_net(999, 50), 500);  // the odd half stays with the member
    EXPECT_EQ(withdrawal_message(80'000, 20), "You received 80000 Gold (20% penalty).");
    EXPECT_EQ(withdrawal_message(5000, 0), "You received 5000 Gold.");
}

TEST(AllianceRules, HourlyTick) {
    struct Case {
        const char* what;
        std::int64_t treasury;
        std::vector<PointIncome> points;
        std::int64_t elapsed;
        std::int64_t treasury_after;
        std::vector<std::int64_t> gold_added;
    };
    // A point is given as {start of its income, troops}. It brings 2000 an hour, and upkeep is
    // floor((troops - 1) / 150) x 360 on the troops of all points together. So 50 + 100 troops
    // cost nothing, and three hours bring 3 x 4000 = 12,000. `gold_added` has one entry per point
    // and is the income before upkeep, so it grows even where the treasury stops at 0.
    const Case cases[] = {
        {"no points: nothing", 500, {}, 5 * kHour, 500, {}},
        {"under an hour: nothing", 0, {{0, 10}}, kHour - 1, 0, {0}},
        {"two points, small army, three hours", 0, {{0, 50}, {0, 100}}, 3 * kHour + 5, 12'000, {6000, 6000}},
        // 301 troops cost floor(300/150) x 360 = 720 an hour.
        {"upkeep of a large army", 1000, {{0, 301}}, 2 * kHour, 1000 + 2 * (2000 - 720), {4000}},
        // Four points of 600 troops: income 8000, upkeep floor(2399/150) x 360 = 5400.
        {"four points", 0, {{0, 600}, {0, 600}, {0, 600}, {0, 600}}, kHour, 2600, {2000, 2000, 2000, 2000}},
        // 3001 troops cost 7200 an hour against 2000 income: the treasury stops at 0.
        {"upkeep above income stops at 0", 10'000, {{0, 3001}}, 5 * kHour, 0, {10'000}},
        // Captured half an hour in: pays from the second hour on.
        {"a point captured mid-hour", 0, {{0, 10}, {kHour / 2, 10}}, 3 * kHour, 6000 + 4000, {6000, 4000}},
    };
    for (const Case& c : cases) {
        const std::int64_t t0 = kNoon;
        std::vector<PointIncome> pts = c.points;
        // The table gives times relative to the start, so they are shifted on a copy before the
        // call.
        for (PointIncome& p : pts) p.income_ms += t0;
        AllianceTick t = tick_alliance(c.treasury, t0, pts, t0 + c.elapsed);
        EXPECT_EQ(t.treasury, c.treasury_after) << c.what;
        EXPECT_EQ(t.gold_added, c.gold_added) << c.what;
        // Dividing first drops the part of an hour. After 3 hours and 5 ms the tick stands at
        // exactly 3 hours, and the 5 ms count towards the next call.
        EXPECT_EQ(t.tick_ms, t0 + c.elapsed / kHour * kHour) << c.what;
    }
    // Counting an hour at a time or all at once comes to the same.
    std::vector<PointIncome> pts = {{kNoon, 400}, {kNoon + 90 * 60'000, 200}};
    AllianceTick once = tick_alliance(300, kNoon, pts, kNoon + 7 * kHour);
    AllianceTick step{300, kNoon, {}};
    // Each step has to start from the treasury and tick of the one before. `gold_added` then holds
    // the last hour alone, which is why it is not compared below.
    for (int h = 1; h <= 7; ++h) step = tick_alliance(step.treasury, step.tick_ms, pts, kNoon + h * kHour);
    EXPECT_EQ(step.treasury, once.treasury);
    EXPECT_EQ(step.tick_ms, once.tick_ms);
}

TEST(WarRules, PhasesMinutesAndWinner) {
    WarRecord w = new_war(2, 4, kNoon);
    EXPECT_EQ(w.stake, 200'000);
    struct At {
        std::int64_t offset_ms;
        WarPhase phase;
        std::int64_t minutes;
    };
    // A war is pending for 8 hours and then runs for 48, and each boundary already belongs to the
    // next phase. Minutes are rounded up: 61 seconds before the end shows 2, and the last
    // millisecond of the wait still shows 1.
    for (At a : {At{0, WarPhase::Pending, 480}, At{1, WarPhase::Pending, 480},
                 At{60'000, WarPhase::Pending, 479}, At{8 * kHour - 1, WarPhase::Pending, 1},
                 At{8 * kHour, WarPhase::Running, 2880}, At{56 * kHour - 61'000, WarPhase::Running, 2},
                 At{56 * kHour, WarPhase::Finished, 0}, At{90 * kHour, WarPhase::Finished, 0}}) {
        EXPECT_EQ(war_phase(w, kNoon + a.offset_ms), a.phase) << a.offset_ms;
        EXPECT_EQ(war_minutes_left(w, kNoon + a.offset_ms), a.minutes) << a.offset_ms;
    }
    EXPECT_STREQ(war_phase_word(WarPhase::Running), "running");
    struct Win {
        std::int64_t att, def, winner;
    };
    // The attacker, alliance 2, needs more points than the defender; a tie goes to 4, even at 0:0.
    for (Win x : {Win{10, 9, 2}, Win{9, 10, 4}, Win{7, 7, 4}, Win{0, 0, 4}}) {
        w.att_points = x.att;
        w.def_points = x.def;
        EXPECT_EQ(war_winner(w), x.winner) << x.att << ":" << x.def;
    }
    // The attacker's side: Ld + Lp + floor(G / 100); the defender's: La.
    WarScore s = war_score({29, 50, 14, 5250});
    // The braces above are in the order La, Ld, Lp, G. 5250 / 100 is rounded down to 52, so the
    // attacker's side gets 116.
    EXPECT_EQ(s.attacker, 50 + 14 + 52);
    EXPECT_EQ(s.defender, 29);
}

// Runs the war rules against a real SQLite file. Every test gets a new directory and database, and
// the helpers read the state back through the storage, so they see what was really stored.
class WarStorage : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id and the test name keep tests that run at the same time out of each
        // other's database.
        dir_ = std::filesystem::temp_directory_path() /
               ("kv_war_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_);
        storage = open_sqlite_storage(dir_ / "k.db");
    }
    void TearDown() override {
        // The storage goes first, so that the database is closed before its directory is deleted.
        storage.reset();
        std::filesystem::remove_all(dir_);
    }
    std::int64_t treasury(std::int64_t id) {
        // -1 stays if no alliance has this id, so a missing alliance cannot pass for an empty
        // treasury.
        std::int64_t t = -1;
        storage->read([&](StorageTx& tx) {
            for (const AllianceRecord& a : tx.rivals().alliances())
                if (a.id == id) t = a.treasury;
        });
        return t;
    }
    WarRecord war() {
        WarRecord w;
        // `at(0)` throws when there is no war, so the test has to add one first; the helper looks
        // at the first war only.
        storage->read([&](StorageTx& tx) { w = tx.rivals().wars().at(0); });
        return w;
    }
    std::filesystem::path dir_;
    std::unique_ptr<Storage> storage;
};

TEST_F(WarStorage, DamageCountsOnlyWhileRunningOnTheRightSidesAndTheStakeIsPaidOnce) {
    storage->write([](StorageTx& tx) {
        tx.rivals().add_war(new_war(1, 3, kNoon));
        return true;
    });
    const BattleDamage hit{5, 20, 10, 1000};  // La 5, Ld 20, Lp 10, G 1000: 40 to the attacker's side
    struct Fight {
        std::int64_t attacker, defender, at_ms;
        bool counted;
    };
    // The times sit on the edges of the running phase: 8 hours after noon counts, 56 hours does
    // not. Points go by who declared the war, not by who strikes, so a hit from 3 on 1 also
    // counts.
    const Fight fights[] = {
        {1, 3, kNoon + 8 * kHour - 1, false},  // still pending
        {1, 3, kNoon + 8 * kHour, true},       // the declarer attacks: 40 to 1, 5 to 3
        {3, 1, kNoon + 20 * kHour, true},      // the defender attacks: 40 to 3, 5 to 1
        {1, 2, kNoon + 20 * kHour, false},     // not their war
        {1, 1, kNoon + 20 * kHour, false},    {1, 3, kNoon + 56 * kHour, false},  // over
    };
    for (const Fight& f : fights) {
        bool counted = false;
        storage->write([&](StorageTx& tx) {
            counted = count_war_damage(tx.rivals(), f.attacker, f.defender, hit, f.at_ms);
            return true;
        });
        EXPECT_EQ(counted, f.counted) << f.attacker << " on " << f.defender << " at " << f.at_ms;
    }
    WarRecord w = war();
    // 40 from its own attack and 5 from the defender's makes 45, and the other side adds up the
    // same way. Any uncounted fight that slipped in would break the tie.
    EXPECT_EQ(w.att_points, 45);
    EXPECT_EQ(w.def_points, 45);
    // A tie goes to the defender, once.
    for (int i = 0; i < 2; ++i)
        storage->write([](StorageTx& tx) {
            // 60 hours is past the end at 56, so the first run settles the war. The second run, at
            // the same time, must find it settled.
            advance_alliances(tx.rivals(), kNoon + 60 * kHour);
            return true;
        });
    // The stake is 200,000, so a second payment would show here as 400,000.
    EXPECT_EQ(treasury(3), 200'000);
    EXPECT_EQ(treasury(1), 0);
    EXPECT_EQ(war().winner, 3);
}

TEST(Rankings, EmpirePoints) {
    // 100 + 10 + 2 x 100 = 310. The -1 in the sixth field adds nothing and does not lower the sum.
    EXPECT_EQ(empire_points({{100, 10, 2, 1, 0, -1, false}}), 310);  // a new player
    // 200 + 20 + 400 + 1000 + 300 + 500, and 1000 for the slot; a second village adds its own.
    EXPECT_EQ(empire_points({{200, 20, 4, 3, 1, 10, true}}), 3420);
    // The second village adds 200 + 20 + 2 x 100 and 1000 for its own slot, which makes 1420. The
    // slot is counted for each village, not once for the player.
    EXPECT_EQ(empire_points({{200, 20, 4, 3, 1, 10, true}, {200, 20, 2, 1, 0, 0, true}}), 3420 + 1420);
    EXPECT_EQ(empire_points({{100, 10, 2, 1, 2, 0, false}}), 310);  // only a whole wall counts
}

TEST(Rankings, OrderTiesAndTheOwnRecord) {
    std::vector<RankedPlayer> players;
    // The country, alliance and villages are the same for all, so id, name and score alone decide
    // the order.
    auto add = [&](std::string pid, std::string name, std::int64_t score) {
        players.push_back({std::move(pid), std::move(name), "de", score, -1, {}});
    };
    add("p1", "Bruno", 50);
    add("p2", "Anna", 50);   // same points: by name
    add("p3", "Anna", 50);   // same name too: by id
    add("p4", "Cara", -40);  // never below 0
    add("p5", "", 9999);     // unnamed: not ranked
    add("p6", "Dora", 70);
    std::vector<RankLine> r = rank_players(players, false);
    ASSERT_EQ(r.size(), 5u);
    std::vector<std::string> order;
    for (const RankLine& l : r) order.push_back(l.pid);
    // 70 leads, then the three with 50: both Annas before Bruno, p2 before p3. Cara comes last,
    // with her -40 counted as 0.
    EXPECT_EQ(order, (std::vector<std::string>{"p6", "p2", "p3", "p1", "p4"}));
    EXPECT_EQ(r.back().points, 0);
    const std::string dora = proto::base64_encode("Dora");
    // A line is place, name, points and country, joined by "-" and closed by "|". The name goes in
    // as base64, whose standard alphabet has neither sign, so no name can break the line.
    EXPECT_EQ(ranking_reply(r, 1, ""), "1-" + dora + "-70-de|");

    // 25 players: a 20-line page, the 23rd asking gets his own line as the 21st.
    players.clear();
    // Player i has 1000 - i points, so the list keeps this order. q22 is therefore 23rd, with 978
    // points and the name Lord122.
    for (int i = 0; i < 25; ++i) add("q" + std::to_string(i), "Lord" + std::to_string(100 + i), 1000 - i);
    r = rank_players(players, false);
    const std::string own = "23-" + proto::base64_encode("Lord122") + "-978-de|";
    std::string page = ranking_reply(r, 20, "q22");
    // Every line ends in one bar, so counting bars counts lines: 20 for the page and one for the
    // player himself.
    EXPECT_EQ(std::count(page.begin(), page.end(), '|'), 21);
    EXPECT_TRUE(page.ends_with(own)) << page;
    const std::string top = ranking_reply(r, 20, "q5");  // ranked on the page: no extra line
    EXPECT_EQ(std::count(top.begin(), top.end(), '|'), 20);
    EXPECT_EQ(ranking_reply(r, 10, "q22").find(own), std::string::npos);  // only under a 20-line page
    EXPECT_EQ(ranking_reply({}, 20, "q1"), "0");

    struct Lines {
        const char* sent;
        int lines;
    };
    // A whole number is held within 1 to 50. Anything else gives the default 20, so "2.5" is not
    // read as 2.
    for (Lines l : {Lines{"20", 20}, Lines{"5", 5}, Lines{"50", 50}, Lines{"51", 50}, Lines{"0", 1},
                    Lines{"", 20}, Lines{"ten", 20}, Lines{"2.5", 20}})
        EXPECT_EQ(ranking_lines(l.sent), l.lines) << l.sent;
}

TEST(Rankings, AlliancePointsAndOrder) {
    AllianceRecord blue{1, "Blue", "blue", 3, 12'345, 0};
    std::vector<RankedPlayer> members = {{"a", "Anna", "de", 300, 1, {{100, 10, 2, 1, 0, 0, false}}},
                                         {"b", "", "XX", -50, 1, {{100, 10, 2, 1, 0, 0, false}}}};
    std::vector<HeldRallyPoint> points = {{3, 120, 0, 0}, {7, 30, 0, 0}};
    AllianceStanding s = alliance_standing(blue, members, points);
    // The score of -50 counts as 0, and the two rally points add their troops, 120 + 30.
    EXPECT_EQ(s.military, 300 + 0 + 150);
    // 310 for each member's village, then 12,345 / 100 rounded down to 123, then 1000. The unnamed
    // member counts here, although `rank_players` leaves such players out.
    EXPECT_EQ(s.net_worth, 310 + 310 + 123 + 1000);

    std::vector<AllianceStanding> all;
    const char* names[] = {"Blue", "Red", "Green", "Purple", "Orange"};
    const char* colours[] = {"blue", "red", "green", "purple", "orange"};
    const std::int64_t military[] = {10, 40, 40, 0, 5};
    for (int i = 0; i < 5; ++i) all.push_back({i + 1, names[i], colours[i], military[i], 0});
    // Red and Green both have 40 and stay in id order, 2 before 3; by name Green would come first.
    // Unlike the player ranking, the names are sent plain.
    EXPECT_EQ(alliance_ranking_reply(all, false),
              "1-Red-40-red|2-Green-40-green|3-Blue-10-blue|4-Orange-5-orange|5-Purple-0-purple|");
    // With `true` the net worth decides. It is 0 for all five, so the ids alone give the order.
    EXPECT_EQ(alliance_ranking_reply(all, true),
              "1-Blue-0-blue|2-Red-0-red|3-Green-0-green|4-Purple-0-purple|5-Orange-0-orange|");
}

TEST(MessageRules, FreeText) {
    struct Case {
        std::string sent;
        std::optional<std::string> stored;
    };
    const std::string long_text(400, 'a');
    const std::string umlauts = "\xC3\xA4\xC3\xB6";  // two code points, four bytes
    // `nullopt` means that the message is refused. The limit counts code points, not bytes: 299
    // letters and two umlauts are 301, so the second umlaut goes and the first keeps both its
    // bytes. A cut by bytes would split it and leave invalid UTF-8.
    const Case cases[] = {
        {"Hello, my Lord!", "Hello, my Lord!"},
        {"  trimmed  ", "trimmed"},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"|~|~", std::nullopt},              // only delimiters: nothing left
        {"a|~|b~|~c", "abc"},                // the list delimiters never pass
        {"line\none\ttab", "line one tab"},  // control characters become blanks
        {"keep # break & = signs", "keep # break & = signs"},
        {"bad \xC3 byte", std::nullopt},     // not UTF-8
        {long_text, std::string(300, 'a')},  // cut at 300 code points
        {std::string(299, 'b') + umlauts, std::string(299, 'b') + "\xC3\xA4"},
    };
    for (const Case& c : cases) EXPECT_EQ(message_text(c.sent), c.stored) << c.sent;

    // Seconds are cut off, not rounded: 59.999 seconds past 12:05 still shows 12:05.
    EXPECT_EQ(list_date(kNoon + 5 * 60'000 + 59'999), "2023-11-14 12:05");
    EXPECT_EQ(list_date(0), "1970-01-01 00:00");
    std::vector<MessageRow> rows = {{1, "me", "Ragnar", "hi", kNoon}, {2, "you", "", "ho", kNoon + 60'000}};
    // The flag is 0 when the sender is the reader and 1 otherwise. The delimiter stands between
    // rows, with none after the last.
    EXPECT_EQ(message_list(rows, "me"),
              "0|~|Ragnar|~|hi|~|2023-11-14 12:00~|~1|~|NoName|~|ho|~|2023-11-14 12:01");
    EXPECT_EQ(message_list({}, "me"), "0");
}

TEST(CountryFlags, CodesAndLookups) {
    struct Flag {
        const char* code;
        std::optional<int> frame;
    };
    // A code must be exactly two lower-case letters and also be in the table: "eu" has the right
    // form but no frame.
    for (Flag f : {Flag{"ad", 0}, Flag{"an", 7}, Flag{"de", 50}, Flag{"fr", 67}, Flag{"gb", 69},
                   Flag{"us", 208}, Flag{"zw", 222}, Flag{"US", std::nullopt}, Flag{"u", std::nullopt},
                   Flag{"usa", std::nullopt}, Flag{" us", std::nullopt}, Flag{"", std::nullopt},
                   Flag{"red", std::nullopt}, Flag{"eu", std::nullopt}, Flag{"XX", std::nullopt}})
        EXPECT_EQ(proto::flag_frame(f.code), f.frame) << f.code;
    // Going from frame to code and back must give the same frame, which fails if two frames share
    // a code.
    for (int k = 0; k < proto::kFlagCount; ++k) EXPECT_EQ(proto::flag_frame(proto::flag_code(k)), k);

    struct Local {
        const char* address;
        bool local;
    };
    for (Local l : {Local{"127.0.0.1", true}, Local{"10.1.2.3", true}, Local{"172.16.0.1", true},
                    Local{"172.32.0.1", false}, Local{"192.168.1.20", true}, Local{"100.64.0.1", true},
                    Local{"::1", true}, Local{"fd00::1", true}, Local{"fe80::1", true},
                    Local{"::ffff:192.168.0.1", true}, Local{"8.8.8.8", false},
                    Local{"2001:4860::8888", false}, Local{"garbage", true}})
        EXPECT_EQ(local_address(l.address), l.local) << l.address;

    // Without database files nobody has a flag.
    CountryLookup none("/nonexistent/GeoIP.dat", "/nonexistent/GeoIPv6.dat");
    // "XX" stands for no country, and `flag_frame` has no frame for it.
    EXPECT_EQ(none.country_of("8.8.8.8", ""), "XX");
    // With Debian's files: a public peer counts; a loopback peer falls back to the address the client
    // reported; private on both sides gives no flag.
    CountryLookup geo("/usr/share/GeoIP/GeoIP.dat", "/usr/share/GeoIP/GeoIPv6.dat");
    // The skip ends the test at this point, so it must come before the lookups that need real
    // data. The checks above have run by then on any machine.
    if (!std::filesystem::exists("/usr/share/GeoIP/GeoIP.dat")) GTEST_SKIP() << "geoip-database missing";
    EXPECT_EQ(geo.country_of("8.8.8.8", "192.168.0.2"), "us");
    EXPECT_EQ(geo.country_of("127.0.0.1", "8.8.8.8"), "us");
    // The mapped form must be found as the IPv4 address inside it.
    EXPECT_EQ(geo.country_of("::ffff:8.8.8.8", ""), "us");
    EXPECT_EQ(geo.country_of("127.0.0.1", "192.168.0.2"), "XX");
    EXPECT_EQ(geo.country_of("127.0.0.1", ""), "XX");
}
